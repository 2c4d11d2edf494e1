#pragma once
// Every bundle of a build and the bundles each depends on directly. It is the
// one entry of the manifest bundle (named after the platform), stored under
// kEntryName.
//
// Document: {"bundles": [{"name": "ui/icons.bytes", "dependencies": ["ui/atlas.bytes"]}, ...]}

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/Object.h"

namespace orv::engine {

class AssetBundleManifest final : public Object {
    ORV_TYPE(AssetBundleManifest, Object)
public:
    static constexpr const char* kEntryName = "AssetBundleManifest";

    struct Record {
        std::string name;
        std::vector<std::string> dependencies;
    };

    AssetBundleManifest() = default;
    // Duplicate bundle names keep the first record; a bundle never depends
    // on itself.
    explicit AssetBundleManifest(std::vector<Record> records);

    // Null with the reason in `error` for a malformed document. Thread-safe.
    static std::shared_ptr<AssetBundleManifest> Decode(std::string_view json, std::string& error);
    std::string ToJson() const;

    // In the order of the document.
    std::vector<std::string> GetAllAssetBundles() const;
    // Empty for a bundle the manifest does not know.
    std::vector<std::string> GetDirectDependencies(std::string_view bundle) const;
    // Direct and indirect dependencies, each once, depth first in the order
    // of the document (a dependency's own dependencies follow it); cycles
    // are cut and the bundle itself is never listed.
    std::vector<std::string> GetAllDependencies(std::string_view bundle) const;

private:
    std::vector<Record> _records;
    std::unordered_map<std::string, std::size_t> _index;
};

}  // namespace orv::engine
