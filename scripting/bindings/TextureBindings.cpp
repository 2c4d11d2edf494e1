/*
 * Registers what scripts can see of the common texture base: its size, which is read-only, and its
 * sampling settings, which can be changed. The two enums supply the named values for wrapMode and
 * filterMode.
 */
#include "engine/assets/Texture.h"
#include "scripting/bind/EngineValues.h"
#include "scripting/bindings/Bindings.h"

namespace orv {

void BindTexture(bind::Registry& registry) {
    using engine::FilterMode;
    using engine::Texture;
    using engine::TextureWrapMode;
    // The registered numbers are cast from the C++ enumerators, so they follow the engine's enum
    // if its values change.
    registry.Enum("TextureWrapMode", "How a texture repeats outside 0..1.")
        .Value("Repeat", static_cast<int>(TextureWrapMode::Repeat))
        .Value("Clamp", static_cast<int>(TextureWrapMode::Clamp))
        .Value("Mirror", static_cast<int>(TextureWrapMode::Mirror));
    registry.Enum("FilterMode", "How a texture is sampled between pixels.")
        .Value("Point", static_cast<int>(FilterMode::Point))
        .Value("Bilinear", static_cast<int>(FilterMode::Bilinear))
        .Value("Trilinear", static_cast<int>(FilterMode::Trilinear));
    // Width and height come from methods and have no setter here, while the sampling settings are
    // plain fields that scripts write directly.
    registry.Class<Texture>("Texture", "The base of images that materials sample.")
        .ReadOnly("width", &Texture::Width, "Width in pixels.")
        .ReadOnly("height", &Texture::Height, "Height in pixels.")
        .Property("wrapMode", &Texture::wrapMode, "Sampling outside 0..1 (Clamp by default).")
        .Property("filterMode", &Texture::filterMode,
                  "Sampling between pixels (Bilinear by default).")
        .Property("anisoLevel", &Texture::anisoLevel, "Anisotropic filtering level.");
}

}  // namespace orv
