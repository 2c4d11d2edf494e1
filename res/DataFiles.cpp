/*
 * Implements the operations on full paths, with C stdio for reading and writing and
 * std::filesystem for tests, copies and deletion. Operations on an existing file or directory
 * first ask IsFile or IsDirectory, which is how a missing one becomes a result and not an
 * exception. Writers go through CreateParent before they touch the destination. Open handles are
 * owned by a unique_ptr, so they are closed when an error is thrown.
 */
#include "res/DataFiles.h"

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <system_error>

namespace orv::datafiles {

namespace fs = std::filesystem;

namespace {

using File = std::unique_ptr<std::FILE, int (*)(std::FILE*)>;

// Call it straight after the failing C call: the error code is taken from errno here, and another
// library call in between could change it.
[[noreturn]] void Fail(const char* what, const std::string& path) {
    throw fs::filesystem_error(what, path, std::error_code(errno, std::generic_category()));
}

File OpenForRead(const std::string& path) {
    File file(std::fopen(path.c_str(), "rb"), &std::fclose);
    if (!file) {
        Fail("cannot open file for reading", path);
    }
    return file;
}

}  // namespace

bool IsFile(const std::string& path) {
    std::error_code error;
    // The error_code overload answers false for a path it cannot examine, where the other overload
    // would throw.
    return fs::is_regular_file(path, error);
}

bool IsDirectory(const std::string& path) {
    std::error_code error;
    return fs::is_directory(path, error);
}

std::optional<engine::Bytes> Read(const std::string& path) {
    if (!IsFile(path)) {
        return std::nullopt;
    }
    File file = OpenForRead(path);
    engine::Bytes bytes;
    std::uint8_t chunk[64 * 1024];
    std::size_t n;
    // Reads until fread returns 0: a 150000-byte file arrives as 65536, 65536 and 18928 bytes.
    // Zero means either end of file or an error, so ferror has to be asked afterwards.
    while ((n = std::fread(chunk, 1, sizeof chunk, file.get())) > 0) {
        bytes.insert(bytes.end(), chunk, chunk + n);
    }
    if (std::ferror(file.get())) {
        Fail("cannot read file", path);
    }
    return bytes;
}

std::optional<engine::Bytes> ReadShared(const std::string& path) {
    if (!IsFile(path)) {
        return std::nullopt;
    }
    File file = OpenForRead(path);
    std::error_code error;
    auto size = fs::file_size(path, error);
    if (error) {
        throw fs::filesystem_error("cannot size file", path, error);
    }
    engine::Bytes bytes(static_cast<std::size_t>(size));
    std::size_t n = std::fread(bytes.data(), 1, bytes.size(), file.get());
    if (std::ferror(file.get())) {
        Fail("cannot read file", path);
    }
    // The file may have shrunk since it was sized; never hand out bytes
    // that were not read.
    bytes.resize(n);
    return bytes;
}

void CreateParent(const std::string& path) {
    fs::path parent = fs::path(path).parent_path();
    // A bare name such as "a.txt" has an empty parent, and there is no folder to create for it.
    if (!parent.empty()) {
        fs::create_directories(parent);
    }
}

void Write(const std::string& path, std::string_view bytes) {
    CreateParent(path);
    File file(std::fopen(path.c_str(), "wb"), &std::fclose);
    if (!file) {
        Fail("cannot open file for writing", path);
    }
    // An empty view writes 0 of 0 bytes and counts as success, leaving an empty file. The flush
    // brings out errors that buffering would hide.
    if (std::fwrite(bytes.data(), 1, bytes.size(), file.get()) != bytes.size() ||
        std::fflush(file.get()) != 0) {
        Fail("cannot write file", path);
    }
    // Closed by hand because the deleter would discard the result of fclose. Ownership is released
    // first, so a throw after a failed close cannot close the handle twice.
    std::FILE* raw = file.release();
    if (std::fclose(raw) != 0) {
        Fail("cannot write file", path);
    }
}

bool Copy(const std::string& src, const std::string& dest) {
    if (!IsFile(src)) {
        return false;
    }
    // Comes after the source test, so a missing source leaves no new folder behind.
    CreateParent(dest);
    fs::copy_file(src, dest, fs::copy_options::overwrite_existing);
    return true;
}

bool RemoveFile(const std::string& path) {
    // fs::remove would also delete an empty directory; this test restricts the call to files.
    if (!IsFile(path)) {
        return false;
    }
    fs::remove(path);
    return true;
}

bool RemoveDirectory(const std::string& path) {
    if (!IsDirectory(path)) {
        return false;
    }
    fs::remove_all(path);
    return true;
}

void CreateDirectory(const std::string& path) {
    fs::create_directories(path);
}

}  // namespace orv::datafiles
