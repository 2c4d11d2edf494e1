#pragma once
// A component authored on a template that holds several sprite atlases and
// finds any sprite by name across them; a name in several atlases belongs
// to the last of them. The name index is built on first use. Main thread
// only.
//
// Template fields: "mAtlases": [{"material": <ref>, "clipMaterial": <ref>,
//                               "mSprites": [<ref>, ...]}, ...]
// with asset references as templates write them ({"bundle": b, "asset": a}).

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/scene/Component.h"
#include "res/lifetime/SpriteAtlas.h"

namespace orv {

class MulSpriteAtlas : public engine::Component {
    ORV_TYPE(MulSpriteAtlas, engine::Component)
public:
    MulSpriteAtlas() = default;
    // A copy has its own atlases (and builds its own index).
    MulSpriteAtlas(const MulSpriteAtlas& other);

    // Declares the template fields; once, at start-up.
    static void DeclareFields();

    // Authored.
    std::vector<std::shared_ptr<SpriteAtlas>> mAtlases;

    // The atlas that holds a sprite of that name, or null.
    SpriteAtlas* GetSpriteAtlas(std::string_view name);
    std::shared_ptr<SpriteAtlas> GetSpriteAtlasShared(std::string_view name);
    // The answers of the atlas that holds the name; null when none does.
    engine::Material* GetMaterial(std::string_view name);
    engine::Material* GetClipMaterial(std::string_view name);
    engine::Sprite* GetSprite(std::string_view name);

private:
    std::unordered_map<std::string, int> mAtlasIndices;
};

}  // namespace orv
