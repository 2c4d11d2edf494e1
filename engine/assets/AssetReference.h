#pragma once
// A reference from one asset document (a material, a template) to another
// asset: by bundle path and asset name, or a built-in resource by path. It is
// resolved on the main thread against the bundles loaded at that time.

#include <string>

#include "engine/Object.h"

namespace orv::engine {

struct AssetReference {
    std::string bundle;    // bundle path ("ui/icons.bytes"), with asset
    std::string asset;     // asset name inside the bundle
    std::string resource;  // or a built-in resource path ("DefaultRes/loading")

    bool Empty() const { return resource.empty() && (bundle.empty() || asset.empty()); }
    // The asset as `type`, or null when its bundle is not loaded or it has
    // no such asset. Main thread only.
    Object* Resolve(const Type& type) const;
};

}  // namespace orv::engine
