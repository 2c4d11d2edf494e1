#pragma once
// What the lit scene program ("Scene/Lightmapped") reads besides its
// material: each renderer's baked light (its lightmap slot and area, or the
// light probe nearest it), and each view's scene settings (fog, ambient
// light, the camera's place, the time, the custom reflection cube).
// Main thread only.

#include <vector>

#include "engine/math/Bounds.h"
#include "engine/render/RenderDevice.h"

namespace orv::engine {

class Material;
class Renderer;
struct DrawLighting;
struct View;

// True when the material draws with the lit program.
bool IsLitMaterial(const Material* material);

// The renderer's lightmap when its index names an installed one with a
// colour map; else, when it blends probes, the probe nearest its anchor or
// its bounds' centre; else nothing (the ambient light).
void FillLighting(const Renderer& renderer, const Bounds& worldBounds, DrawLighting& out);

// The view's inputs, from the render and lightmap settings of now.
void LitViewInputs(const View& view, std::vector<ShaderValue>& values,
                   std::vector<ShaderTexture>& textures);

}  // namespace orv::engine
