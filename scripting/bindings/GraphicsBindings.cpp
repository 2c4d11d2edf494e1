// Immediate drawing for the scripts: blits and meshes for this frame.

#include "engine/render/Graphics.h"
#include "engine/render/Mesh.h"
#include "engine/render/RenderTexture.h"
#include "scripting/bind/EngineValues.h"
#include "scripting/bindings/Bindings.h"

namespace orv {

// Both entries are static functions on a script table, so no Graphics object is ever created. The
// engine pointers a script passes are handed straight on, without a check here.
void BindGraphics(bind::Registry& registry) {
    using engine::Graphics;
    registry.StaticClass("Graphics", "Blits and mesh draws outside the scene's renderers.")
        .Static(
            "Blit",
            [](engine::Texture* source, engine::RenderTexture* destination,
               engine::Material* material, std::optional<int> pass) {
                // A pass the script leaves out becomes -1, while an explicit 0 stays 0, because
                // value_or replaces only a missing value.
                Graphics::Blit(source, destination, material, pass.value_or(-1));
            },
            "Draws source over all of destination (nil: the screen) with the material.")
        .Static(
            "DrawMesh",
            [](engine::Mesh* mesh, const engine::Matrix4x4& matrix, engine::Material* material,
               int layer) { Graphics::DrawMesh(mesh, matrix, material, layer); },
            "Draws the mesh for this frame's cameras of the layer.");
}

}  // namespace orv
