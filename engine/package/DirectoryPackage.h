#pragma once
// A package laid out as a plain directory (the development form). Nothing is
// cached: the directory is the index. Symbolic links are followed only while
// they stay inside the directory: an entry that resolves outside it reads as
// missing, with an error line.

#include <filesystem>
#include <memory>
#include <optional>

#include "engine/package/Package.h"

namespace orv::engine {

class DirectoryPackage final : public Package {
public:
    explicit DirectoryPackage(std::string path);

private:
    EntryInfo StatNormalized(const std::string& entry) const override;
    std::optional<Bytes> ReadNormalized(const std::string& entry) const override;

    // The entry's real location, or nothing when it does not exist or
    // resolves outside the root (logged).
    std::optional<std::filesystem::path> Resolve(const std::string& entry) const;

    std::filesystem::path _root;  // canonical
};

}  // namespace orv::engine
