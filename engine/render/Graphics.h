#pragma once
// Immediate drawing: Blit copies a texture into a render texture (or the
// screen) through a material, DrawMesh queues a mesh for this frame's
// cameras. Every call is logged so tests can read what was drawn.
// Class-wide, main thread only.

#include <string>
#include <vector>

#include "engine/assets/Material.h"
#include "engine/assets/Texture.h"
#include "engine/math/Matrix4x4.h"
#include "engine/render/MaterialPropertyBlock.h"

namespace orv::engine {

class Camera;
class Mesh;
class RenderTexture;

struct GraphicsLogEntry {
    // "Blit" or "DrawMesh".
    std::string kind;
    // Blit: the source texture's name; DrawMesh: the mesh's.
    std::string source;
    // Blit: the destination's name ("" for the screen); DrawMesh: "".
    std::string destination;
    std::string material;
    int pass = -1;
    int layer = 0;
    int frame = 0;
};

class Graphics {
public:
    // Draws `source` over all of `destination` (null: the screen) with the
    // material (null: a plain copy) and its main texture set to the source.
    // `pass` picks one of a multi-pass shader's programs (-1: its first).
    static void Blit(Texture* source, RenderTexture* destination, Material* material = nullptr,
                     int pass = -1);
    // Draws the mesh with the material for every camera of this frame whose
    // mask holds the layer, or only for `camera` when given.
    static void DrawMesh(Mesh* mesh, const Matrix4x4& matrix, Material* material, int layer,
                         Camera* camera = nullptr,
                         const MaterialPropertyBlock* properties = nullptr);

    static const std::vector<GraphicsLogEntry>& Log();
    static void ClearLog();
};

}  // namespace orv::engine
