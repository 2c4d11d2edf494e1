/*
 * Exposes the sprite renderer's sprite, tint and mirroring flags to scripts.
 */
#include "engine/render/SpriteRenderer.h"
#include "scripting/bind/EngineValues.h"
#include "scripting/bindings/Bindings.h"

namespace orv {

void BindSpriteRenderer(bind::Registry& registry) {
    using engine::SpriteRenderer;
    // Reading sprite takes the field, but assigning it goes through SetSprite, so the renderer's
    // own code runs on each change from a script. The tint and flip flags are written straight to
    // their fields.
    registry
        .Class<SpriteRenderer>("SpriteRenderer",
                               "Draws a sprite in its object's x/y plane (material: the built-in "
                               "\"Sprites-Default\" until given one).")
        .Property("sprite", &SpriteRenderer::sprite, &SpriteRenderer::SetSprite,
                  "The sprite drawn.")
        .Property("color", &SpriteRenderer::color, "Tint of the sprite.")
        .Property("flipX", &SpriteRenderer::flipX, "Mirrors it left to right.")
        .Property("flipY", &SpriteRenderer::flipY, "Mirrors it top to bottom.");
}

}  // namespace orv
