/*
 * Registers the cube-face enum and per-pixel access to a cubemap for scripts. Both pixel methods
 * take the face first, then x and y, so these three values together address one pixel.
 */
#include "engine/render/Cubemap.h"
#include "scripting/bind/EngineValues.h"
#include "scripting/bindings/Bindings.h"

namespace orv {

void BindCubemap(bind::Registry& registry) {
    using engine::Cubemap;
    using engine::CubemapFace;
    // Each number is taken from the C++ enumerator, so reordering CubemapFace keeps both sides in
    // step, but a renamed or added face has to be entered here by hand.
    registry.Enum("CubemapFace", "The six faces of a cube texture.")
        .Value("PositiveX", static_cast<int>(CubemapFace::PositiveX))
        .Value("NegativeX", static_cast<int>(CubemapFace::NegativeX))
        .Value("PositiveY", static_cast<int>(CubemapFace::PositiveY))
        .Value("NegativeY", static_cast<int>(CubemapFace::NegativeY))
        .Value("PositiveZ", static_cast<int>(CubemapFace::PositiveZ))
        .Value("NegativeZ", static_cast<int>(CubemapFace::NegativeZ));
    registry.Class<Cubemap>("Cubemap", "A cube texture: six square faces (a custom reflection).")
        .Method(
            "GetPixel",
            [](const Cubemap& c, CubemapFace face, int x, int y) { return c.GetPixel(face, x, y); },
            "The colour of a face's pixel (from its bottom left).")
        .Method(
            "SetPixel",
            [](Cubemap& c, CubemapFace face, int x, int y, const engine::Color& color) {
                c.SetPixel(face, x, y, color);
            },
            "Sets a face's pixel.");
}

}  // namespace orv
