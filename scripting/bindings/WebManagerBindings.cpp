/*
 * Exposes four setters that put an image file into a sprite or a texture widget, with or without
 * alpha, and a Reset for the cache behind them.
 */
#include "download/web/WebManager.h"
#include "scripting/bindings/Bindings.h"
#include "toolkit/UISprite.h"
#include "toolkit/UITexture.h"

namespace orv {

void BindWebManager(bind::Registry& registry) {
    // The name given with a file is its cache key and is decoded once, so use a new name for a new
    // picture, or call Reset first to have the file read again.
    registry
        .StaticClass("WebManager",
                     "Shows image files of the data directory in UI sprites and UI textures, "
                     "decoding each name once.")
        .Static("SetUISpriteRGB", &WebManager::SetUISpriteRGB,
                "Shows the file (relative to the data directory) in the sprite as an opaque "
                "image cached under spriteName.")
        .Static("SetUISpriteRGBA", &WebManager::SetUISpriteRGBA,
                "Shows the file in the sprite with its alpha, cached under spriteName.")
        .Static("SetUITextureRGB", &WebManager::SetUITextureRGB,
                "Shows the file in the texture widget as an opaque image cached under "
                "textureName.")
        .Static("SetUITextureRGBA", &WebManager::SetUITextureRGBA,
                "Shows the file in the texture widget with its alpha, cached under textureName.")
        .Static("Reset", &WebManager::Reset, "Forgets every cached web image.");
}

}  // namespace orv
