/*
 * A resource path takes precedence over bundle and asset; a bundle that is not already loaded
 * gives null instead of being opened.
 */
#include "engine/assets/AssetReference.h"

#include "engine/assets/AssetBundle.h"
#include "engine/assets/Resources.h"

namespace orv::engine {

Object* AssetReference::Resolve(const Type& type) const {
    if (!resource.empty()) {
        return Resources::Load(resource, type);
    }
    AssetBundle* owner = AssetBundle::FindLoaded(bundle);
    return owner ? owner->LoadAsset(asset, type) : nullptr;
}

}  // namespace orv::engine
