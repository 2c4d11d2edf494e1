/*
 * Exposes image files decoded into textures, with a static loader and a way to empty its cache.
 */
#include "download/web/WebTexture.h"
#include "scripting/bindings/Bindings.h"

namespace orv {

void BindWebTexture(bind::Registry& registry) {
    // mTexture is read through get(), so the WebTexture stays the owner of what the script sees.
    registry.Class<WebTexture>("WebTexture", "A data-directory image decoded into a texture.")
        .ReadOnly(
            "mTexture", [](const WebTexture& t) { return t.mTexture.get(); },
            "The decoded texture.")
        .Static(
            "LoadImage",
            [](const std::string& path, const std::string& textureName, int format) {
                // A textureName already in the cache brings back its entry instead of decoding
                // again.
                return WebTexture::LoadImage(path, textureName,
                                             static_cast<engine::TextureFormat>(format));
            },
            "The cached or newly decoded entry of textureName (format: 3 RGB24, 4 RGBA32), "
            "or nil.")
        .Static("Clear", &WebTexture::Clear, "Empties the texture cache.");
}

}  // namespace orv
