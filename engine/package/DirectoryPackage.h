#pragma once
// A package laid out as a plain directory (the development form). Nothing is
// cached: the directory is the index.

#include <memory>

#include "engine/package/Package.h"

namespace orv::engine {

class DirectoryPackage final : public Package {
public:
    explicit DirectoryPackage(std::string path) : Package(std::move(path)) {}

private:
    EntryInfo StatNormalized(const std::string& entry) const override;
    std::optional<Bytes> ReadNormalized(const std::string& entry) const override;
};

}  // namespace orv::engine
