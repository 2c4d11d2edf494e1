/*
 * Name lookup goes through a map that is built by the first GetSprite after the list was replaced.
 * It holds positions in the list, so SetSpriteList must clear the built flag.
 */
#include "toolkit/UIAtlas.h"

#include <algorithm>

namespace orv::toolkit {

void UIAtlas::SetSpriteMaterial(engine::Material* material) {
    _material = material;
    MarkAsChanged();
}

engine::Texture* UIAtlas::texture() const {
    engine::Material* material = _material.Get();
    return material ? material->mainTexture() : nullptr;
}

void UIAtlas::SetSpriteList(std::vector<UISpriteData> sprites) {
    _sprites = std::move(sprites);
    _indexed = false;
    MarkAsChanged();
}

void UIAtlas::RebuildIndex() const {
    _index.clear();
    for (std::size_t i = 0; i < _sprites.size(); ++i) {
        // emplace leaves an existing key alone, so of two sprites with one name the lower index
        // stays.
        _index.emplace(_sprites[i].name, i);
    }
    _indexed = true;
}

const UISpriteData* UIAtlas::GetSprite(std::string_view name) const {
    if (!_indexed) {
        RebuildIndex();
    }
    auto it = _index.find(std::string(name));
    // The pointer goes into the list itself and must not be kept across SetSpriteList.
    return it == _index.end() ? nullptr : &_sprites[it->second];
}

std::vector<std::string> UIAtlas::GetListOfSprites(std::string_view prefix) const {
    std::vector<std::string> names;
    for (const auto& sprite : _sprites) {
        if (sprite.name.starts_with(prefix)) {
            names.push_back(sprite.name);
        }
    }
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace orv::toolkit
