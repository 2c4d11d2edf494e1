// FileUtils: deleting, copying, writing and listing in the data directory.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "core/log/OrvLog.h"
#include "res/DataFiles.h"
#include "res/FileUtils.h"

namespace orv {

namespace fs = std::filesystem;

// Only a regular file is deleted; a path that names a directory gives false and the directory
// stays.
bool FileUtils::DeleteRes(const std::string& path) {
    return datafiles::RemoveFile(DataResFullPath(path));
}
bool FileUtils::DeleteFile(const std::string& path) {
    return datafiles::RemoveFile(DataFileFullPath(path));
}
// The reverse of DeleteRes: a path that names a file gives false, and a directory goes with all
// its contents.
bool FileUtils::DeleteResDirectory(const std::string& path) {
    return datafiles::RemoveDirectory(DataResFullPath(path));
}
bool FileUtils::DeleteFileDirectory(const std::string& path) {
    return datafiles::RemoveDirectory(DataFileFullPath(path));
}

bool FileUtils::CopyRes(const std::string& src, const std::string& dest) {
    return datafiles::Copy(DataResFullPath(src), DataResFullPath(dest));
}
bool FileUtils::CopyFile(const std::string& src, const std::string& dest) {
    return datafiles::Copy(DataFileFullPath(src), DataFileFullPath(dest));
}
// The two mixed copies differ from CopyRes and CopyFile only in which root each side is joined to,
// so source and destination paths are relative to different folders.
bool FileUtils::CopyRes2File(const std::string& src, const std::string& dest) {
    return datafiles::Copy(DataResFullPath(src), DataFileFullPath(dest));
}
bool FileUtils::CopyFile2Res(const std::string& src, const std::string& dest) {
    return datafiles::Copy(DataFileFullPath(src), DataResFullPath(dest));
}

namespace {

// Tests the source before CopyDirectoryInternal runs, since that method creates the destination
// first and would then throw when it tried to list a missing source.
bool CopyDirectoryChecked(const std::string& src, const std::string& dest) {
    if (!datafiles::IsDirectory(src)) {
        return false;
    }
    return FileUtils::CopyDirectoryInternal(src, dest);
}

// Absolute, normal, without a trailing separator.
fs::path Clean(const std::string& path) {
    // weakly_canonical resolves links in the part of the path that exists and accepts a tail that
    // does not, as a new destination has.
    fs::path clean = fs::weakly_canonical(path).lexically_normal();
    // A trailing separator leaves an empty last component, which would spoil the comparison in
    // IsInside: "/a/b/" becomes "/a/b".
    return clean.has_filename() ? clean : clean.parent_path();
}

// Compares whole path components, not characters. With outer "/a/b", inner "/a/b/c" matches to the
// end of outer and is inside, while "/a/bc" stops at "b" against "bc" and is not. Equal paths
// count as inside. Both arguments must have gone through Clean.
bool IsInside(const fs::path& inner, const fs::path& outer) {
    auto [outerEnd, innerIt] =
        std::mismatch(outer.begin(), outer.end(), inner.begin(), inner.end());
    return outerEnd == outer.end();
}

}  // namespace

bool FileUtils::CopyResDirectory(const std::string& src, const std::string& dest) {
    return CopyDirectoryChecked(DataResFullPath(src), DataResFullPath(dest));
}
bool FileUtils::CopyFileDirectory(const std::string& src, const std::string& dest) {
    return CopyDirectoryChecked(DataFileFullPath(src), DataFileFullPath(dest));
}
bool FileUtils::CopyRes2FileDirectory(const std::string& src, const std::string& dest) {
    return CopyDirectoryChecked(DataResFullPath(src), DataFileFullPath(dest));
}
bool FileUtils::CopyFile2ResDirectory(const std::string& src, const std::string& dest) {
    return CopyDirectoryChecked(DataFileFullPath(src), DataResFullPath(dest));
}

bool FileUtils::CopyDirectoryInternal(const std::string& src, const std::string& dest) {
    // A destination inside the source would be copied into itself for ever.
    fs::path from = Clean(src);
    fs::path to = Clean(dest);
    // Decided before anything is created, so a refused copy leaves the disk as it was.
    if (IsInside(to, from)) {
        OrvLog::Error("FileUtils", "cannot copy directory {0} into itself ({1})", src, dest);
        return false;
    }
    if (!datafiles::IsDirectory(dest)) {
        datafiles::CreateDirectory(dest);
    }
    // Merges into the destination: files of the same name are overwritten, and other files already
    // there are kept.
    for (const auto& entry : fs::directory_iterator(from)) {
        fs::path target = to / entry.path().filename();
        if (entry.is_directory()) {
            // Each level creates its own target folder, so empty folders are copied too.
            CopyDirectoryInternal(entry.path().string(), target.string());
        } else {
            fs::copy_file(entry.path(), target, fs::copy_options::overwrite_existing);
        }
    }
    return true;
}

void FileUtils::WriteRes(const std::string& path, const Bytes& bytes) {
    // The view reuses the caller's buffer, so no copy of the bytes is made.
    datafiles::Write(DataResFullPath(path),
                     std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}
void FileUtils::WriteRes(const std::string& path, const std::string& content) {
    // The string carries its length, so a zero byte inside it does not cut the content short.
    datafiles::Write(DataResFullPath(path), content);
}
void FileUtils::WriteFile(const std::string& path, const Bytes& bytes) {
    datafiles::Write(DataFileFullPath(path),
                     std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}
void FileUtils::WriteFile(const std::string& path, const std::string& content) {
    datafiles::Write(DataFileFullPath(path), content);
}

void FileUtils::CreateResDirectory(const std::string& path) {
    datafiles::CreateDirectory(DataResFullPath(path));
}
void FileUtils::CreateFileDirectory(const std::string& path) {
    datafiles::CreateDirectory(DataFileFullPath(path));
}

std::string FileUtils::ListFiles(const std::string& path) {
    std::string full = DataFileFullPath(path);
    std::string json = "[";
    if (datafiles::IsDirectory(full)) {
        // The order is whatever the directory iteration yields; names are not sorted.
        for (const auto& entry : fs::directory_iterator(full)) {
            if (!entry.is_regular_file()) {
                continue;
            }
            // The text starts as "[", so a length above 1 means a name has already been written
            // and a comma must come first.
            if (json.size() > 1) {
                json += ',';
            }
            json += '"';
            // Ordinary names go out as they are; a quote, backslash or control
            // character would otherwise break the array for its reader.
            for (char c : entry.path().filename().string()) {
                if (c == '"' || c == '\\') {
                    json += '\\';
                    // The character follows its backslash, so a"b becomes a\"b.
                    json += c;
                } else if (static_cast<unsigned char>(c) < 0x20) {
                    char escaped[8];
                    std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
                    json += escaped;
                } else {
                    json += c;
                }
            }
            json += '"';
        }
    }
    // A missing folder skips the loop and arrives here with only the opening bracket.
    return json + "]";
}

}  // namespace orv
