#pragma once
// A package in a zip file, read through libzip. The archive stays open for
// the life of the object and its directory is indexed once at open time.
// A libzip handle serves one reader at a time, so concurrent reads take
// handles from a small pool (one more is opened when all are busy) and
// decompress in parallel.

#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <vector>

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
        std::string rawName;  // as the archive spells it
    };

    ZipPackage(std::string path, zip* archive);
    // False, with an error line, when two members name one path.
    bool BuildIndex();
    zip* TakeHandle() const;
    void ReturnHandle(zip* handle) const;
    EntryInfo StatNormalized(const std::string& entry) const override;
    std::optional<Bytes> ReadNormalized(const std::string& entry) const override;

    zip* _archive;  // the one the index was read from; also pooled
    mutable std::mutex _mutex;
    mutable std::vector<zip*> _idle;
    std::map<std::string, FileEntry, std::less<>> _files;
    std::set<std::string, std::less<>> _directories;
};

}  // namespace orv::engine
