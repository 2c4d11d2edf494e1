// ResModule: the authoring-time case checks.
#include <algorithm>
#include <filesystem>
#include <optional>
#include <system_error>

#include "res/ResModule.h"

namespace orv {

namespace fs = std::filesystem;

namespace {

// Adds 32 to A to Z only, so "Lua" equals "lUA" while bytes outside ASCII must match exactly. The
// four-iterator std::equal makes strings of different length unequal instead of reading past the
// end of b.
bool SameIgnoringAsciiCase(const std::string& a, const std::string& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
        return lower(x) == lower(y);
    });
}

// The real name of the entry of `folder` that matches `name` the way a
// case-insensitive file system would find it; an exact match wins.
std::optional<std::string> RealName(const fs::path& folder, const std::string& name,
                                    bool directory) {
    std::error_code error;
    std::optional<std::string> found;
    // An empty folder stands for the current directory. The error-code overloads keep a folder
    // that cannot be opened from throwing: the loop ends and nothing is found.
    for (fs::directory_iterator it(folder.empty() ? fs::path(".") : folder, error), end;
         !error && it != end; it.increment(error)) {
        if (it->is_directory(error) != directory) {
            continue;
        }
        std::string entry = it->path().filename().string();
        if (entry == name) {
            return entry;
        }
        // Directory order is unspecified, so the first inexact match is only kept while the scan
        // goes on looking for an exact one.
        if (!found && SameIgnoringAsciiCase(entry, name)) {
            found = entry;
        }
    }
    return found;
}

fs::path Normal(const std::string& path) {
    std::string slashes = path;
    std::replace(slashes.begin(), slashes.end(), '\\', '/');
    fs::path normal = fs::path(slashes).lexically_normal();
    // "a\b\" becomes "a/b/", whose filename is empty; parent_path drops the slash so that callers
    // compare "b".
    return normal.has_filename() ? normal : normal.parent_path();
}

// The path as a case-insensitive file system would find it, each component in
// its real case; nothing when a component is missing.
std::optional<fs::path> RealPath(const fs::path& path, bool lastIsDirectory) {
    fs::path real = path.root_path();
    fs::path relative = path.relative_path();
    for (auto it = relative.begin(); it != relative.end(); ++it) {
        std::string part = it->string();
        // Directory iteration does not list the dot entries, so they are copied instead of looked
        // up.
        if (part == "." || part == "..") {
            real /= part;
            continue;
        }
        const bool last = std::next(it) == relative.end();
        // The lookup runs in the folder already corrected, so it also works on a case-sensitive
        // file system. Each component before the last must be a directory.
        auto name = RealName(real, part, !last || lastIsDirectory);
        if (!name) {
            return std::nullopt;
        }
        real /= *name;
    }
    return real;
}

}  // namespace

// False also covers a missing file. With "Res/Icon.png" on disk, "res/Icon.png" passes the file
// name test and is reported by the folder check.
bool ResModule::IsFileExistsWithDifferentCase(const std::string& filePath) {
    fs::path path = Normal(filePath);
    auto real = RealPath(path, false);
    if (!real) {
        return false;
    }
    if (real->filename() != path.filename()) {
        return true;
    }
    return IsDirExistsWithDifferentCase(path.parent_path().string());
}

// Walks from the deepest folder upwards, comparing one name a round. A folder named Lua or HotRes
// ends the walk: for "Assets/HotRes/ui" only "ui" is compared.
bool ResModule::IsDirExistsWithDifferentCase(const std::string& dirPath) {
    for (fs::path path = Normal(dirPath); path.has_filename(); path = path.parent_path()) {
        std::string name = path.filename().string();
        if (name == "Lua" || name == "HotRes") {
            return false;
        }
        auto real = RealPath(path, true);
        if (!real) {
            return false;
        }
        if (real->filename() != path.filename()) {
            return true;
        }
    }
    return false;
}

}  // namespace orv
