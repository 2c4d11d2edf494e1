#include "engine/assets/Texture.h"
#include "scripting/bindings/Bindings.h"

namespace orv {

void BindTexture(bind::Registry& registry) {
    using engine::Texture;
    registry.Class<Texture>("Texture", "The base of images that materials sample.")
        .ReadOnly("width", &Texture::Width, "Width in pixels.")
        .ReadOnly("height", &Texture::Height, "Height in pixels.");
}

}  // namespace orv
