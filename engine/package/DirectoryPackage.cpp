#include "engine/package/DirectoryPackage.h"

#include <filesystem>
#include <system_error>

#include "engine/Console.h"
#include "engine/Format.h"
#include "engine/package/FileRead.h"

namespace orv::engine {

namespace fs = std::filesystem;

EntryInfo DirectoryPackage::StatNormalized(const std::string& entry) const {
    std::error_code error;
    fs::path path = fs::path(Path()) / entry;
    auto status = fs::status(path, error);
    if (fs::is_directory(status)) {
        return {EntryKind::Directory, 0};
    }
    if (!fs::is_regular_file(status)) {
        return {};
    }
    auto size = fs::file_size(path, error);
    return error ? EntryInfo{} : EntryInfo{EntryKind::File, size};
}

std::optional<Bytes> DirectoryPackage::ReadNormalized(const std::string& entry) const {
    fs::path path = fs::path(Path()) / entry;
    std::error_code error;
    auto status = fs::status(path, error);
    if (fs::is_directory(status)) {
        Console::LogError(Format("package: {0}: \"{1}\" is a directory", Path(), entry));
        return std::nullopt;
    }
    if (!fs::is_regular_file(status)) {
        return std::nullopt;
    }
    return ReadWholeFile(path.string());
}

}  // namespace orv::engine
