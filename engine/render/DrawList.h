#pragma once
// One camera's frame as data: every draw it will make, then sorted (render
// queue, sorting order, distance: opaque queues front to back, transparent
// ones back to front), grouped into batches of neighbours that share
// program, material, texture and values, and executed on the device. Tests
// read the items and batches as easily as the pixels.

#include <array>
#include <cstdint>
#include <deque>
#include <span>
#include <string_view>
#include <vector>

#include "engine/assets/Material.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/Vector3.h"
#include "engine/render/DrawRequest.h"
#include "engine/render/RenderDevice.h"

namespace orv::engine {

class Mesh;

// Queues above this draw blended, back to front.
constexpr int kLastOpaqueQueue = 2500;

// What lights one renderer in the lit scene program: its lightmap (with
// the shadow mask) and its area in it, else its probe's light; with
// neither, the scene's ambient light.
struct DrawLighting {
    const Texture* lightmap = nullptr;
    const Texture* shadowMask = nullptr;
    Vector4 lightmapScaleOffset{1, 1, 0, 0};
    bool probe = false;
    // The probe's nine coefficients, r, g, b each.
    std::array<float, 27> sh{};
    // Draws lit alike (the scale-offset goes into the vertices).
    bool SameLight(const DrawLighting& other) const {
        return lightmap == other.lightmap && shadowMask == other.shadowMask &&
               probe == other.probe && (!probe || sh == other.sh);
    }
};

struct DrawItem {
    // Geometry: one of these (the mesh when geometry is null). Both must
    // outlive Execute.
    const DrawGeometry* geometry = nullptr;
    const Mesh* mesh = nullptr;
    Matrix4x4 localToWorld = Matrix4x4::identity;
    // Never null once added (a null one draws the default material).
    const Material* material = nullptr;
    // Draws with this shader's program instead of the material's shader
    // (a camera's replacement shader); the material's values stay.
    const Shader* shader = nullptr;
    const Texture* texture = nullptr;
    const MaterialPropertyBlock* properties = nullptr;
    std::span<const ClipRegion> clip;
    // The lit program's inputs (null: ambient light); kept by the list.
    const DrawLighting* lighting = nullptr;
    // Multiplies the vertex colours (a sprite's colour).
    Color32 tint{255, 255, 255, 255};
    // -1 takes the material's.
    int renderQueue = -1;
    // The shader pass drawn (image effects); -1 is the shader's program.
    int pass = -1;
    int sortingOrder = 0;
    // Along the camera's forward axis, from the camera.
    float distance = 0.0f;
    std::string_view label;
};

struct DrawBatch {
    std::size_t first = 0;
    std::size_t count = 0;
};

class DrawList {
public:
    void Clear();
    // `material` null: the default ("Unlit/Transparent Colored"). The item's
    // renderQueue -1 takes the material's.
    void Add(DrawItem item);
    // Every item whose shader's `tag` value matches the replacement's (all
    // for an empty tag) draws with `replacement`; the others are dropped.
    void Replace(const Shader& replacement, const std::string& tag);
    void Sort();
    // Storage for an item's lighting that lives until Clear.
    DrawLighting& AddLighting() { return _lightings.emplace_back(); }
    // Values and textures lit draws get after their own (the view's fog,
    // ambient light, camera and reflection cube).
    void SetViewInputs(std::vector<ShaderValue> values, std::vector<ShaderTexture> textures) {
        _viewValues = std::move(values);
        _viewTextures = std::move(textures);
    }
    const std::vector<DrawItem>& Items() const { return _items; }
    // Neighbours that draw as one (computed by Sort).
    const std::vector<DrawBatch>& Batches() const { return _batches; }

    // Draws every batch into the device's current pass.
    void Execute(RenderDevice& device, const Matrix4x4& viewProjection);

private:
    std::vector<DrawItem> _items;
    std::vector<DrawBatch> _batches;
    std::deque<DrawLighting> _lightings;
    std::vector<ShaderValue> _viewValues;
    std::vector<ShaderTexture> _viewTextures;
    std::vector<DrawVertex> _vertices;
    std::vector<LitVertex> _litVertices;
    std::vector<std::uint32_t> _indices;
    std::vector<ShaderValue> _values;
    std::vector<ShaderMatrix> _matrices;
    std::vector<ShaderTexture> _textures;
    std::vector<std::string> _keywords;
};

// The material requests draw with when they have none.
const Material& DefaultMaterial();
// Magenta: what a mesh without a material draws with.
const Material& FallbackMaterial();

}  // namespace orv::engine
