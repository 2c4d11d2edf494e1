/*
 * Turns a location string into either a plain path or a package plus entry, then sends the request
 * to the file system or to Package accordingly. Parse makes that choice for the size and read
 * calls, and an empty package field is the signal for a plain file. No state is held here; opened
 * packages are kept by Package::Open.
 */
#include "engine/package/Files.h"

#include <filesystem>
#include <system_error>

#include "engine/package/FileRead.h"
#include "engine/package/Package.h"

namespace orv::engine {

namespace fs = std::filesystem;

namespace {

std::string_view StripPrefix(std::string_view text, std::string_view prefix) {
    if (text.substr(0, prefix.size()) == prefix) {
        text.remove_prefix(prefix.size());
    }
    return text;
}

}  // namespace

FileLocation Files::Parse(std::string_view location) {
    const bool jar = location.starts_with("jar:");
    std::string_view rest = StripPrefix(location, "jar:");
    rest = StripPrefix(rest, "file://");
    std::error_code error;
    // Marks are tried from the left and the first existing prefix wins. For "/d!/p.zip!/x" with no
    // "/d" on disk, the second try finds "/d!/p.zip" and gives the entry "x".
    for (auto mark = rest.find("!/"); mark != std::string_view::npos;
         mark = rest.find("!/", mark + 1)) {
        std::string package(rest.substr(0, mark));
        if (fs::exists(package, error)) {
            return {package, std::string(rest.substr(mark + 2))};
        }
    }
    if (jar) {
        // A jar URL always names a package, even a missing one, so that the
        // reader can say which package is missing.
        auto mark = rest.find("!/");
        if (mark != std::string_view::npos) {
            return {std::string(rest.substr(0, mark)), std::string(rest.substr(mark + 2))};
        }
    }
    // A "jar:" location without any "!/" also ends here, as a plain path.
    return {"", std::string(rest)};
}

bool Files::IsFile(std::string_view location) {
    return FileSize(location).has_value();
}

std::optional<std::uint64_t> Files::FileSize(std::string_view location) {
    FileLocation where = Parse(location);
    if (!where.package.empty()) {
        auto package = Package::Open(where.package);
        if (!package) {
            return std::nullopt;
        }
        EntryInfo info = package->Stat(where.path);
        if (info.kind != EntryKind::File) {
            return std::nullopt;
        }
        return info.size;
    }
    std::error_code error;
    if (!fs::is_regular_file(where.path, error)) {
        return std::nullopt;
    }
    auto size = fs::file_size(where.path, error);
    if (error) {
        return std::nullopt;
    }
    return size;
}

std::optional<Bytes> Files::ReadAll(std::string_view location) {
    FileLocation where = Parse(location);
    if (!where.package.empty()) {
        auto package = Package::Open(where.package);
        if (!package) {
            return std::nullopt;
        }
        return package->Read(where.path);
    }
    return ReadWholeFile(where.path);
}

}  // namespace orv::engine
