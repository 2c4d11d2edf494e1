#pragma once
// A UI atlas: a material whose main texture holds many sprites, and the
// list of those sprites by name with their rectangles in texture pixels
// measured from the texture's top left. The list can be replaced as a
// whole (web images put one sprite in it); sprites that use the atlas fill
// again when it changes. Main thread only.

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/assets/Material.h"
#include "engine/assets/Texture.h"
#include "engine/scene/Component.h"

namespace orv::toolkit {

struct UISpriteData {
    std::string name;
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    // Nine-slice borders in pixels.
    int borderLeft = 0;
    int borderRight = 0;
    int borderTop = 0;
    int borderBottom = 0;

    bool HasBorder() const { return borderLeft | borderRight | borderTop | borderBottom; }
};

class UIAtlas : public engine::Component {
    ORV_TYPE(UIAtlas, engine::Component)
public:
    engine::Material* spriteMaterial() const { return _material.Get(); }
    void SetSpriteMaterial(engine::Material* material);
    // The material's main texture.
    engine::Texture* texture() const;

    const std::vector<UISpriteData>& spriteList() const { return _sprites; }
    void SetSpriteList(std::vector<UISpriteData> sprites);
    // Null when absent (the first sprite of a name wins).
    const UISpriteData* GetSprite(std::string_view name) const;
    // Names that start with prefix (all for an empty one), sorted.
    std::vector<std::string> GetListOfSprites(std::string_view prefix = {}) const;

    // Raised to the sprites through their next pass.
    void MarkAsChanged() { ++_version; }
    int version() const { return _version; }

private:
    void RebuildIndex() const;

    engine::Ref<engine::Material> _material;
    std::vector<UISpriteData> _sprites;
    mutable std::unordered_map<std::string, std::size_t> _index;
    mutable bool _indexed = false;
    int _version = 0;
};

}  // namespace orv::toolkit
