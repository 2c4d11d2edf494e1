/*
 * Serves package entries straight from a directory tree, asking the file system on each call. The
 * two overrides receive names already normalised by the base class, and both go through Resolve
 * before they look at anything. The root is set once in the constructor and the methods after it
 * are const, so calls share no changing state.
 */
#include "engine/package/DirectoryPackage.h"

#include <algorithm>
#include <system_error>

#include "engine/Console.h"
#include "engine/Format.h"
#include "engine/package/FileRead.h"

namespace orv::engine {

namespace fs = std::filesystem;

DirectoryPackage::DirectoryPackage(std::string path) : Package(std::move(path)) {
    std::error_code error;
    _root = fs::canonical(Path(), error);
    // canonical fails when the path does not exist; the fallback is then absolute but leaves links
    // unresolved.
    if (error) {
        _root = fs::absolute(Path(), error).lexically_normal();
    }
}

std::optional<fs::path> DirectoryPackage::Resolve(const std::string& entry) const {
    std::error_code error;
    // canonical needs an existing path, so a missing entry ends here without a log line.
    fs::path real = fs::canonical(_root / entry, error);
    if (error) {
        return std::nullopt;
    }
    // Compared part by part: "/pkg-other" must not pass as inside "/pkg".
    auto [rootEnd, realIt] = std::mismatch(_root.begin(), _root.end(), real.begin(), real.end());
    // With root "/pkg", "/pkg/a" matches every root part and passes; "/pkg-other" stops at the
    // part "pkg".
    if (rootEnd != _root.end()) {
        Console::LogError(
            Format("package: {0}: \"{1}\" leads outside the package; not read", Path(), entry));
        return std::nullopt;
    }
    return real;
}

EntryInfo DirectoryPackage::StatNormalized(const std::string& entry) const {
    auto path = Resolve(entry);
    if (!path) {
        return {};
    }
    std::error_code error;
    auto status = fs::status(*path, error);
    if (fs::is_directory(status)) {
        return {EntryKind::Directory, 0};
    }
    if (!fs::is_regular_file(status)) {
        return {};
    }
    auto size = fs::file_size(*path, error);
    return error ? EntryInfo{} : EntryInfo{EntryKind::File, size};
}

std::optional<Bytes> DirectoryPackage::ReadNormalized(const std::string& entry) const {
    auto path = Resolve(entry);
    if (!path) {
        return std::nullopt;
    }
    std::error_code error;
    auto status = fs::status(*path, error);
    if (fs::is_directory(status)) {
        Console::LogError(Format("package: {0}: \"{1}\" is a directory", Path(), entry));
        return std::nullopt;
    }
    if (!fs::is_regular_file(status)) {
        return std::nullopt;
    }
    return ReadWholeFile(path->string(), MemberSizeLimit());
}

}  // namespace orv::engine
