#include "res/lifetime/SpriteAtlas.h"

#include "engine/assets/Material.h"
#include "engine/assets/Sprite.h"

namespace orv {

engine::Material* SpriteAtlas::GetMaterial() {
    if (!_material && material) {
        _material = material;
    }
    return _material.Get();
}

engine::Material* SpriteAtlas::GetClipMaterial() {
    if (!_clipMaterial && clipMaterial) {
        _clipMaterial = clipMaterial;
    }
    return _clipMaterial.Get();
}

void SpriteAtlas::EnsureIndex() {
    // The count of entries is not compared with the sprite count, as sprites
    // sharing a name (or missing ones) would force a rebuild on every lookup.
    if (_indexedCount == static_cast<int>(mSprites.size())) {
        return;
    }
    mSpriteIndices.clear();
    for (int i = 0; i < static_cast<int>(mSprites.size()); ++i) {
        if (engine::Sprite* sprite = mSprites[i].Get()) {
            mSpriteIndices[sprite->Name()] = i;
        }
    }
    _indexedCount = static_cast<int>(mSprites.size());
}

engine::Sprite* SpriteAtlas::GetSprite(std::string_view name) {
    if (mSprites.empty()) {
        return nullptr;
    }
    EnsureIndex();
    auto it = mSpriteIndices.find(std::string(name));
    return it == mSpriteIndices.end() ? nullptr : mSprites[it->second].Get();
}

void SpriteAtlas::Init(std::unordered_map<std::string, int>& dict, int index) {
    if (mSprites.empty()) {
        return;
    }
    EnsureIndex();
    for (const auto& entry : mSpriteIndices) {
        dict[entry.first] = index;
    }
}

}  // namespace orv
