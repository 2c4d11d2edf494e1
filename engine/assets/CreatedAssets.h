#pragma once
// The owner of assets made at run time rather than loaded (materials,
// sprites, meshes and render textures a script creates): each is kept
// until it is destroyed (Object.Destroy), as the platform keeps them, and
// let go of at the end of that frame. Main thread only.

#include <functional>
#include <memory>
#include <vector>

#include "engine/Object.h"

namespace orv::engine {

class CreatedAssets {
public:
    // Keeps the asset; returns it.
    template <class T>
    static T* Keep(std::shared_ptr<T> asset) {
        T* raw = asset.get();
        Add(std::move(asset));
        return raw;
    }
    // Assets kept and not destroyed.
    static std::size_t Count();
    // Lets go of the destroyed ones (the player does at each frame's end),
    // so that their memory and device resources go with the destroy.
    static void ReleaseDestroyed();
    // Whether the asset is kept here (the newest are found first).
    static bool Holds(const Object& asset);
    // Every kept asset not destroyed, oldest first.
    static void ForEach(const std::function<void(Object&)>& visit);

private:
    static void Add(std::shared_ptr<Object> asset);
};

}  // namespace orv::engine
