/*
 * Gives scripts read access to a MulSpriteAtlas: the number of atlases it holds and lookups by
 * name for an atlas, a material, a clipping material or a sprite. Each lookup forwards the name to
 * the method of the object that does the search, so no search logic lives here.
 */
#include <string_view>

#include "engine/assets/Material.h"
#include "engine/assets/Sprite.h"
#include "res/lifetime/MulSpriteAtlas.h"
#include "scripting/bindings/Bindings.h"
#include "scripting/bindings/SpriteAtlasShared.h"

namespace orv {

void BindMulSpriteAtlas(bind::Registry& registry) {
    using S = std::string_view;
    // Names arrive as string_view, which does not own its text, so a lookup that wants to keep the
    // name beyond the call has to copy it. atlasCount is read from mAtlases each time.
    registry
        .Class<MulSpriteAtlas>("MulSpriteAtlas",
                               "Several sprite atlases on a template; finds sprites across them.")
        .ReadOnly(
            "atlasCount",
            [](const MulSpriteAtlas& m) { return static_cast<int>(m.mAtlases.size()); },
            "How many atlases it holds.")
        .Method(
            "GetSpriteAtlas",
            [](MulSpriteAtlas& m, S name) { return m.GetSpriteAtlasShared(name); },
            "The atlas that holds a sprite of the name, or nil.")
        .Method(
            "GetMaterial", [](MulSpriteAtlas& m, S name) { return m.GetMaterial(name); },
            "The material of the atlas that holds the name, or nil.")
        .Method(
            "GetClipMaterial", [](MulSpriteAtlas& m, S name) { return m.GetClipMaterial(name); },
            "The clipping material of the atlas that holds the name, or nil.")
        .Method(
            "GetSprite", [](MulSpriteAtlas& m, S name) { return m.GetSprite(name); },
            "The sprite of the name from the atlas that holds it, or nil.");
}

}  // namespace orv
