/*
 * Exposes images wrapped as one-sprite atlases, with a static loader and a cache that scripts can
 * empty.
 */
#include "download/web/WebAtlas.h"
#include "scripting/bindings/Bindings.h"

namespace orv {

void BindWebAtlas(bind::Registry& registry) {
    // Both readers hand out the bare pointer from get(), so reading them passes no ownership to
    // the script.
    registry.Class<WebAtlas>("WebAtlas", "A data-directory image as a one-sprite atlas.")
        .ReadOnly(
            "mTexture", [](const WebAtlas& a) { return a.mTexture.get(); }, "The decoded texture.")
        .ReadOnly(
            "mMaterial", [](const WebAtlas& a) { return a.mMaterial.get(); },
            "Its material (\"Unlit/Transparent Colored\").")
        .Static(
            "LoadImage",
            [](const std::string& path, const std::string& spriteName, int format) {
                // The entry is looked up by spriteName, so one name should stand for one picture.
                // The format arrives as a plain int and is cast to the engine's enum.
                return WebAtlas::LoadImage(path, spriteName,
                                           static_cast<engine::TextureFormat>(format));
            },
            "The cached or newly decoded entry of spriteName (format: 3 RGB24, 4 RGBA32), "
            "or nil.")
        .Static("Clear", &WebAtlas::Clear, "Empties the atlas cache.");
}

}  // namespace orv
