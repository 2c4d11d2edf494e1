/*
 * Opens packages by path through a process-wide cache and puts the shared front on reading them.
 * Open compares the file's present stamp with the cached one and builds a directory or zip package
 * only when they differ or the path is new. Stat and Read normalise the entry name here, then pass
 * it to the subclass, so a name that climbs out never reaches it.
 */
#include "engine/package/Package.h"

#include <sys/stat.h>

#include <atomic>
#include <map>
#include <mutex>

#include "engine/Console.h"
#include "engine/Format.h"
#include "engine/package/DirectoryPackage.h"
#include "engine/package/EntryPath.h"
#include "engine/package/ZipPackage.h"

namespace orv::engine {

namespace {

// What the file was when it was opened; a different stamp means it was
// replaced and must be opened again.
struct Stamp {
    bool exists = false;
    bool directory = false;
    off_t size = 0;
    timespec modified{};

    bool operator==(const Stamp& other) const {
        return exists == other.exists && directory == other.directory && size == other.size &&
               modified.tv_sec == other.modified.tv_sec &&
               modified.tv_nsec == other.modified.tv_nsec;
    }
};

Stamp StampOf(const std::string& path) {
    struct stat info;
    // A failed stat gives the default stamp. Two such stamps are equal, which is how a missing
    // path stays remembered until something appears there.
    if (stat(path.c_str(), &info) != 0) {
        return {};
    }
    return {true, S_ISDIR(info.st_mode), info.st_size, info.st_mtim};
}

struct CacheEntry {
    Stamp stamp;
    std::shared_ptr<Package> package;  // null: the open failed
};

struct Cache {
    std::mutex mutex;
    std::map<std::string, CacheEntry, std::less<>> entries;
};

Cache& TheCache() {
    static Cache cache;
    return cache;
}

std::atomic<std::uint64_t> gMemberSizeLimit{512ull << 20};

}  // namespace

std::shared_ptr<Package> Package::Open(const std::string& path) {
    // Taken before the open: a file replaced in between is stored under its older stamp, so the
    // next call can notice the change.
    Stamp stamp = StampOf(path);
    Cache& cache = TheCache();
    // Held through the open as well, so two threads asking for one path do not both open it.
    std::lock_guard lock(cache.mutex);
    auto it = cache.entries.find(path);
    if (it != cache.entries.end() && it->second.stamp == stamp) {
        return it->second.package;
    }
    std::shared_ptr<Package> package;
    if (!stamp.exists) {
        Console::LogError(Format("package: {0} does not exist", path));
    } else if (stamp.directory) {
        package = std::make_shared<DirectoryPackage>(path);
    } else {
        package = ZipPackage::Open(path);
    }
    cache.entries[path] = CacheEntry{stamp, package};
    return package;
}

void Package::ClearCache() {
    Cache& cache = TheCache();
    std::lock_guard lock(cache.mutex);
    // Callers still holding a shared_ptr keep their package alive.
    cache.entries.clear();
}

std::uint64_t Package::MemberSizeLimit() {
    // Relaxed is enough: the number stands alone and orders no other data.
    return gMemberSizeLimit.load(std::memory_order_relaxed);
}

void Package::SetMemberSizeLimit(std::uint64_t bytes) {
    gMemberSizeLimit.store(bytes, std::memory_order_relaxed);
}

std::optional<std::string> Package::Normalize(std::string_view entry) const {
    auto name = NormalizeEntry(entry);
    if (!name) {
        Console::LogError(Format("package: {0}: \"{1}\" leaves the package", _path, entry));
    }
    return name;
}

EntryInfo Package::Stat(std::string_view entry) const {
    auto name = Normalize(entry);
    return name ? StatNormalized(*name) : EntryInfo{};
}

std::optional<Bytes> Package::Read(std::string_view entry) const {
    auto name = Normalize(entry);
    if (!name) {
        return std::nullopt;
    }
    return ReadNormalized(*name);
}

}  // namespace orv::engine
