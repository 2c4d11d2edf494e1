/*
 * Collects package entries into a zip archive or a directory tree at the target path plus ".tmp",
 * then swaps the finished result into the target. The caller takes a sink from one of the two
 * factories, calls Add for each entry and then Commit once. Failures come back as false with a
 * message in the error argument. A sink destroyed without a successful Commit cleans up its
 * temporary output.
 */
#include "apps/orv/pack/PackageSink.h"

#include <zip.h>

#include <cstdio>
#include <deque>
#include <filesystem>
#include <fstream>
#include <system_error>

namespace orv {

namespace fs = std::filesystem;

namespace {

// The old target is removed first because a rename cannot replace a directory that still has
// content. The rename overwrites the code left by the removal, so its result alone decides
// success.
bool Replace(const fs::path& temporary, const fs::path& target, std::string& error) {
    std::error_code code;
    fs::remove_all(target, code);
    fs::rename(temporary, target, code);
    if (code) {
        error = "cannot move the package into place at " + target.string() + ": " + code.message();
        // The message is built before this call, which reuses the same code variable.
        fs::remove_all(temporary, code);
        return false;
    }
    return true;
}

class ZipSink final : public PackageSink {
public:
    explicit ZipSink(std::string path) : _target(path), _temporary(path + ".tmp") {
        int code = 0;
        if (_target.has_parent_path()) {
            std::error_code ignored;
            fs::create_directories(fs::path(_target).parent_path(), ignored);
        }
        _zip = zip_open(_temporary.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code);
        // A constructor cannot return false, so the reason is kept here and reported by the first
        // Add or Commit.
        if (!_zip) {
            zip_error_t zipError;
            zip_error_init_with_code(&zipError, code);
            _openError = zip_error_strerror(&zipError);
            zip_error_fini(&zipError);
        }
    }
    ~ZipSink() override {
        if (_zip) {
            // Only an archive that was not closed gets here; discarding frees it without writing
            // the entries.
            zip_discard(_zip);
            std::error_code ignored;
            fs::remove(_temporary, ignored);
        }
    }

    bool Add(const std::string& entry, engine::Bytes bytes, bool stored,
             std::string& error) override {
        if (!_zip) {
            error = "cannot create " + _temporary + ": " + _openError;
            return false;
        }
        // libzip reads the buffers when the archive is closed.
        _buffers.push_back(std::move(bytes));
        // A deque keeps its elements in place as it grows, so the pointer given to libzip stays
        // valid until Commit. The last argument, 0, leaves ownership of the memory with _buffers.
        const engine::Bytes& data = _buffers.back();
        zip_source_t* source = zip_source_buffer(_zip, data.data(), data.size(), 0);
        zip_int64_t index =
            source ? zip_file_add(_zip, entry.c_str(), source, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE)
                   : -1;
        if (index < 0) {
            if (source) {
                // A successful zip_file_add takes over the source, so it is freed here only when
                // the add failed.
                zip_source_free(source);
            }
            error = "cannot add " + entry + ": " + zip_strerror(_zip);
            return false;
        }
        if (stored) {
            zip_set_file_compression(_zip, static_cast<zip_uint64_t>(index), ZIP_CM_STORE, 0);
        }
        return true;
    }

    bool Commit(std::string& error) override {
        if (!_zip) {
            error = "cannot create " + _temporary + ": " + _openError;
            return false;
        }
        if (zip_close(_zip) != 0) {
            error = std::string("cannot write the zip: ") + zip_strerror(_zip);
            return false;
        }
        // A successful zip_close has freed the handle, so it is cleared to keep the destructor
        // from discarding it. The buffers are no longer needed after that.
        _zip = nullptr;
        _buffers.clear();
        return Replace(_temporary, _target, error);
    }

private:
    fs::path _target;
    std::string _temporary;
    zip_t* _zip = nullptr;
    std::string _openError;
    std::deque<engine::Bytes> _buffers;
};

class DirectorySink final : public PackageSink {
public:
    explicit DirectorySink(std::string path)
        : _target(std::move(path)), _temporary(_target.string() + ".tmp") {
        std::error_code ignored;
        // Clears leftovers of an earlier run, which would otherwise end up in this package.
        fs::remove_all(_temporary, ignored);
    }
    ~DirectorySink() override {
        if (!_committed) {
            std::error_code ignored;
            fs::remove_all(_temporary, ignored);
        }
    }

    bool Add(const std::string& entry, engine::Bytes bytes, bool, std::string& error) override {
        fs::path file = _temporary / entry;
        std::error_code code;
        fs::create_directories(file.parent_path(), code);
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()),
                  static_cast<std::streamsize>(bytes.size()));
        // Closing flushes the stream, so the check below also catches late write errors, as well
        // as a folder or file that could not be created.
        out.close();
        if (!out) {
            error = "cannot write " + file.string();
            return false;
        }
        return true;
    }

    bool Commit(std::string& error) override {
        std::error_code code;
        // With no entries added, the folder does not exist yet; creating it lets an empty package
        // be renamed too.
        fs::create_directories(_temporary, code);
        if (!Replace(_temporary, _target, error)) {
            return false;
        }
        _committed = true;
        return true;
    }

private:
    fs::path _target;
    fs::path _temporary;
    bool _committed = false;
};

}  // namespace

std::unique_ptr<PackageSink> PackageSink::Zip(const std::string& path) {
    return std::make_unique<ZipSink>(path);
}

std::unique_ptr<PackageSink> PackageSink::Directory(const std::string& path) {
    return std::make_unique<DirectorySink>(path);
}

}  // namespace orv
