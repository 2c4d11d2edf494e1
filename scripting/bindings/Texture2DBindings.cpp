// Textures in memory for the scripts. One made with New lives until it is
// destroyed (Object.Destroy).

#include <memory>

#include "engine/assets/CreatedAssets.h"
#include "engine/assets/Texture2D.h"
#include "engine/render/ReadPixels.h"
#include "scripting/bind/EngineValues.h"
#include "scripting/bindings/Bindings.h"
#include "scripting/bindings/TextureSizeArg.h"

namespace orv {

// Registers the pixel formats and then Texture2D itself. A script typically creates a texture,
// sets pixels and calls Apply, or fills the image through LoadImage or ReadPixels.
void BindTexture2D(bind::Registry& registry) {
    using engine::Texture2D;
    using engine::TextureFormat;
    // The enumerators are scoped, so each needs an explicit cast to the int that is registered for
    // it.
    registry.Enum("TextureFormat", "Pixel formats of textures.")
        .Value("Alpha8", static_cast<int>(TextureFormat::Alpha8))
        .Value("RGB24", static_cast<int>(TextureFormat::RGB24))
        .Value("RGBA32", static_cast<int>(TextureFormat::RGBA32))
        .Value("ARGB32", static_cast<int>(TextureFormat::ARGB32));
    // Only format is listed as a property here; size, wrapping and filtering are registered on
    // Texture in TextureBindings.cpp.
    registry.Class<Texture2D>("Texture2D", "An image in memory.")
        .Static(
            "New",
            [](int width, int height, std::optional<TextureFormat> format) {
                // This check must stay ahead of the allocation below: a refused size throws
                // std::invalid_argument, so no texture object is built and nothing is handed to
                // Keep.
                RequireTextureSize(width, height);
                // Keep takes the shared pointer, so the texture outlives this call and stays until
                // a script destroys it. A missing format means RGBA32.
                return engine::CreatedAssets::Keep(std::make_shared<Texture2D>(
                    width, height, format.value_or(TextureFormat::RGBA32)));
            },
            "A new transparent texture of that size and format (RGBA32 by default); each side "
            "is 1 to the device's maxTextureSize.")
        .ReadOnly("format", &Texture2D::Format, "Its pixel format.")
        .Method(
            "GetPixel", [](const Texture2D& t, int x, int y) { return t.GetPixel(x, y); },
            "The colour at (x, y) from the bottom left, clamped to the edge.")
        .Method(
            "SetPixel",
            [](Texture2D& t, int x, int y, const engine::Color& c) { t.SetPixel(x, y, c); },
            "Sets a pixel; drawing sees it after Apply.")
        .Method("Apply", &Texture2D::Apply, "Sends the pixels set since the last Apply to drawing.")
        .Method(
            "ReadPixels",
            [](Texture2D& t, const engine::Rect& source, int x, int y) {
                // The source rectangle belongs to the render target or screen, while x and y are
                // the destination in this texture. The result depends on which target is active at
                // the time of the call.
                return engine::ReadPixels(t, source, x, y);
            },
            "Copies a rectangle of the active render target (or the screen) to (x, y).")
        .Method(
            "LoadImage",
            [](Texture2D& self, const engine::Bytes& data) { return self.LoadImage(data); },
            "Replaces the image with a PNG or JPEG file's.")
        .Method(
            "EncodeToPNG", [](const Texture2D& self) { return self.EncodeToPNG(); },
            "The image as PNG bytes.")
        .Method(
            "EncodeToJPG",
            [](const Texture2D& self, std::optional<int> quality) {
                // An omitted quality becomes 75; a given value is passed on as it is, with no
                // range check at this point.
                return self.EncodeToJPG(quality.value_or(75));
            },
            "The image as JPEG bytes (quality 75 by default).");
}

}  // namespace orv
