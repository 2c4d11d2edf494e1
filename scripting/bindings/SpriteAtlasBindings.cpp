/*
 * Exposes sprite atlases to scripts: the two authored materials, the sprite count and a lookup of
 * sprites by name. The materials can be read both as properties, which reach the fields, and
 * through getter methods, which run the atlas's own code.
 */
#include <string_view>

#include "engine/assets/Material.h"
#include "engine/assets/Sprite.h"
#include "scripting/bind/ClassBuilder.h"
#include "scripting/bindings/Bindings.h"
#include "scripting/bindings/SpriteAtlasShared.h"

namespace orv {

void BindSpriteAtlas(bind::Registry& registry) {
    // Shared is given only a description here; the name scripts see is the one in the SharedClass
    // specialization of SpriteAtlasShared.h.
    registry.Shared<SpriteAtlas>("An authored sprite atlas: sprites and two materials.")
        .Property("material", &SpriteAtlas::material, "The authored normal material.")
        .Property("clipMaterial", &SpriteAtlas::clipMaterial,
                  "The authored material for sprites inside a clipping panel.")
        .ReadOnly(
            "spriteCount", [](const SpriteAtlas& a) { return static_cast<int>(a.mSprites.size()); },
            "How many sprites it lists.")
        .Method("GetMaterial", &SpriteAtlas::GetMaterial, "The normal material, or nil.")
        .Method("GetClipMaterial", &SpriteAtlas::GetClipMaterial, "The clipping material, or nil.")
        .Method(
            "GetSprite", [](SpriteAtlas& a, std::string_view name) { return a.GetSprite(name); },
            "The sprite of a name, or nil.");
}

}  // namespace orv
