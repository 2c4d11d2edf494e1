#pragma once
// A package in a zip file, read through libzip. The archive stays open for
// the life of the object and its directory is indexed once at open time;
// reads share the one archive handle under a lock (libzip handles are not
// safe for concurrent use).

#include <map>
#include <memory>
#include <mutex>
#include <set>

#include "engine/package/Package.h"

struct zip;

namespace orv::engine {

class ZipPackage final : public Package {
public:
    // Null with an error line when the file is not a readable zip.
    static std::shared_ptr<ZipPackage> Open(const std::string& path);
    ~ZipPackage() override;

private:
    struct FileEntry {
        std::uint64_t index;
        std::uint64_t size;
    };

    ZipPackage(std::string path, zip* archive);
    void BuildIndex();
    EntryInfo StatNormalized(const std::string& entry) const override;
    std::optional<Bytes> ReadNormalized(const std::string& entry) const override;

    zip* _archive;
    mutable std::mutex _mutex;
    std::map<std::string, FileEntry, std::less<>> _files;
    std::set<std::string, std::less<>> _directories;
};

}  // namespace orv::engine
