#include "engine/assets/Texture2D.h"
#include "scripting/bind/EngineValues.h"
#include "scripting/bindings/Bindings.h"

namespace orv {

void BindTexture2D(bind::Registry& registry) {
    using engine::Texture2D;
    registry.Class<Texture2D>("Texture2D", "An image in memory.")
        .ReadOnly("width", &Texture2D::Width, "Width in pixels.")
        .ReadOnly("height", &Texture2D::Height, "Height in pixels.")
        .Method(
            "LoadImage",
            [](Texture2D& self, const engine::Bytes& data) { return self.LoadImage(data); },
            "Replaces the image with a PNG or JPEG file's.")
        .Method(
            "EncodeToPNG", [](const Texture2D& self) { return self.EncodeToPNG(); },
            "The image as PNG bytes.");
}

}  // namespace orv
