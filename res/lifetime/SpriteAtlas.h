#pragma once
// An authored sprite atlas for sprite renderers: its sprites in order, a
// normal material and a clipping material (for sprites shown inside a
// clipping panel). Sprites are found by name through an index built on
// demand. The referenced assets belong to their bundles. Main thread only.

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/Object.h"

namespace orv {

namespace engine {
class Material;
class Sprite;
}  // namespace engine

class SpriteAtlas {
public:
    // Authored.
    engine::Ref<engine::Material> material;
    engine::Ref<engine::Material> clipMaterial;
    std::vector<engine::Ref<engine::Sprite>> mSprites;

    // The material as handed out: taken from the authored one on first use.
    engine::Material* GetMaterial();
    engine::Material* GetClipMaterial();
    // The sprite of that name (a later sprite of a name wins), or null.
    engine::Sprite* GetSprite(std::string_view name);
    // Enters each of its sprite names into dict, mapped to index (its own
    // position in a multi-atlas), building its own index first if needed.
    void Init(std::unordered_map<std::string, int>& dict, int index);

private:
    // Rebuilds mSpriteIndices when the sprite list changed since it was built.
    void EnsureIndex();

    engine::Ref<engine::Material> _material;
    engine::Ref<engine::Material> _clipMaterial;
    std::unordered_map<std::string, int> mSpriteIndices;
    // The sprite count the index was built for; -1 before the first build.
    int _indexedCount = -1;
};

}  // namespace orv
