#include "engine/package/ZipPackage.h"

#include <zip.h>

#include <algorithm>

#include "engine/Console.h"
#include "engine/Format.h"
#include "engine/package/EntryPath.h"

namespace orv::engine {

std::shared_ptr<ZipPackage> ZipPackage::Open(const std::string& path) {
    int error = 0;
    // Consistency checks catch truncated and damaged central directories at
    // open time instead of at the first read.
    zip* archive = zip_open(path.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &error);
    if (!archive) {
        zip_error_t zipError;
        zip_error_init_with_code(&zipError, error);
        Console::LogError(
            Format("package: cannot open zip {0}: {1}", path, zip_error_strerror(&zipError)));
        zip_error_fini(&zipError);
        return nullptr;
    }
    std::shared_ptr<ZipPackage> package(new ZipPackage(path, archive));
    if (!package->BuildIndex()) {
        return nullptr;
    }
    return package;
}

ZipPackage::ZipPackage(std::string path, zip* archive)
    : Package(std::move(path)), _archive(archive), _idle{archive} {}

ZipPackage::~ZipPackage() {
    // Every handle is idle again: readers hold the package while they read.
    for (zip* handle : _idle) {
        zip_discard(handle);
    }
}

zip* ZipPackage::TakeHandle() const {
    {
        std::lock_guard lock(_mutex);
        if (!_idle.empty()) {
            zip* handle = _idle.back();
            _idle.pop_back();
            return handle;
        }
    }
    int error = 0;
    zip* handle = zip_open(Path().c_str(), ZIP_RDONLY, &error);
    if (!handle) {
        Console::LogError(Format("package: cannot reopen zip {0} (error {1})", Path(), error));
    }
    return handle;
}

void ZipPackage::ReturnHandle(zip* handle) const {
    std::lock_guard lock(_mutex);
    _idle.push_back(handle);
}

bool ZipPackage::BuildIndex() {
    const zip_int64_t count = zip_get_num_entries(_archive, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t stat;
        zip_stat_init(&stat);
        if (zip_stat_index(_archive, static_cast<zip_uint64_t>(i), 0, &stat) != 0 || !stat.name) {
            continue;
        }
        std::string_view rawName = stat.name;
        const bool isDirectory = !rawName.empty() && rawName.back() == '/';
        auto name = NormalizeEntry(rawName);
        if (!name || name->empty()) {
            // An archive member named to climb out of the package is never
            // served, whatever the request.
            Console::LogError(Format("package: {0}: ignoring entry \"{1}\"", Path(), rawName));
            continue;
        }
        if (isDirectory) {
            _directories.insert(*name);
        } else if (auto [it, added] = _files.try_emplace(
                       *name,
                       FileEntry{static_cast<std::uint64_t>(i), stat.size, std::string(rawName)});
                   !added) {
            // Two spellings of one path ("src/./main.lua" after
            // "src/main.lua") are as ambiguous as two equal names, which
            // the zip reader refuses: which one is served must not depend
            // on the order of members.
            Console::LogError(
                Format("package: cannot open zip {0}: \"{1}\" and \"{2}\" are both {3}", Path(),
                       it->second.rawName, rawName, *name));
            return false;
        }
        // Zips need not list folders; every parent of a member is one.
        for (auto slash = name->rfind('/'); slash != std::string::npos && slash > 0;
             slash = name->rfind('/', slash - 1)) {
            _directories.insert(name->substr(0, slash));
        }
    }
    return true;
}

EntryInfo ZipPackage::StatNormalized(const std::string& entry) const {
    if (entry.empty() || _directories.count(entry)) {
        return {EntryKind::Directory, 0};
    }
    auto it = _files.find(entry);
    if (it == _files.end()) {
        return {};
    }
    return {EntryKind::File, it->second.size};
}

std::optional<Bytes> ZipPackage::ReadNormalized(const std::string& entry) const {
    auto it = _files.find(entry);
    if (it == _files.end()) {
        if (entry.empty() || _directories.count(entry)) {
            Console::LogError(Format("package: {0}: \"{1}\" is a directory", Path(), entry));
        }
        return std::nullopt;
    }
    zip* handle = TakeHandle();
    if (!handle) {
        return std::nullopt;
    }
    struct Return {
        const ZipPackage* self;
        zip* handle;
        ~Return() { self->ReturnHandle(handle); }
    } giveBack{this, handle};
    // A handle opened later may see a different file if the package was
    // replaced on disk since it was indexed.
    const char* nameThere = zip_get_name(handle, it->second.index, 0);
    if (!nameThere || it->second.rawName != nameThere) {
        Console::LogError(
            Format("package: {0} changed on disk while open; \"{1}\" not read", Path(), entry));
        return std::nullopt;
    }
    const std::uint64_t claimed = it->second.size;
    if (claimed > MemberSizeLimit()) {
        Console::LogError(Format("package: {0}: \"{1}\" claims {2} bytes, above the limit of {3}",
                                 Path(), entry, claimed, MemberSizeLimit()));
        return std::nullopt;
    }
    zip_file_t* file = zip_fopen_index(handle, it->second.index, 0);
    if (!file) {
        Console::LogError(
            Format("package: {0}: cannot open \"{1}\": {2}", Path(), entry, zip_strerror(handle)));
        return std::nullopt;
    }
    // Grown chunk by chunk: a header may claim far more than the member
    // really holds, and only what arrives is allocated.
    constexpr std::uint64_t kChunk = 1 << 20;
    Bytes bytes;
    bytes.reserve(static_cast<std::size_t>(std::min(claimed, 8 * kChunk)));
    std::uint64_t done = 0;
    bool failed = false;
    while (done < claimed) {
        const std::uint64_t want = std::min(kChunk, claimed - done);
        bytes.resize(static_cast<std::size_t>(done + want));
        zip_int64_t n = zip_fread(file, bytes.data() + done, want);
        if (n <= 0) {
            failed = true;
            break;
        }
        done += static_cast<std::uint64_t>(n);
        bytes.resize(static_cast<std::size_t>(done));
    }
    // Reading on to the end lets libzip check the CRC of the whole member.
    if (!failed) {
        std::uint8_t probe;
        failed = zip_fread(file, &probe, 1) != 0;
    }
    if (failed) {
        Console::LogError(Format("package: {0}: cannot read \"{1}\": {2}", Path(), entry,
                                 zip_file_strerror(file)));
    }
    zip_fclose(file);
    if (failed) {
        return std::nullopt;
    }
    return bytes;
}

}  // namespace orv::engine
