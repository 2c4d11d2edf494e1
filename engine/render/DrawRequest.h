#pragma once
// Draws handed to the render layer from outside the scene's renderers: the
// UI toolkit's draw calls, the skeletal runtime's meshes, effects. A caller
// builds a DrawRequest and submits it for the current frame; every camera
// whose culling mask holds the request's layer draws it that frame, sorted
// together with the scene's renderers (render queue, then sorting order,
// then distance; transparent queues back to front). Submissions are dropped
// once the frame's rendering phase ends, so a caller submits every frame,
// typically from a render hook ordered before the cameras
// (Player::AddRenderHook with an order below RenderPhase::kCameraOrder).
//
//   DrawRequest request;
//   request.geometry = quad;                  // or request.mesh = someMesh
//   request.localToWorld = panel->GetTransform()->localToWorldMatrix();
//   request.material = atlasMaterial;          // null draws "Unlit/Transparent Colored"
//   request.texture = atlasTexture;            // replaces the main texture
//   request.sortingOrder = drawCall.sortingOrder;
//   request.layer = panelLayer;
//   request.clip.push_back(ClipRegion::SoftRect(center, size, softness));
//   DrawSubmissions::Submit(std::move(request));
//
// Clipping: each ClipRegion is a world-space rectangle with soft edges. With
// regions, the request draws with the clip variant of its shader's program
// (up to three nested regions), which reads "_ClipRange<i>" and "_ClipArgs<i>";
// a material whose shader is already a clip variant ("Hidden/<name> 1") can
// instead set those values in `properties`.
//
// Geometry is shared and immutable once submitted (build a new one to
// change it). Requests hold only weak references to engine objects: a
// material or mesh destroyed before the cameras run draws nothing.
// Main thread only.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/Object.h"
#include "engine/assets/Material.h"
#include "engine/assets/Texture.h"
#include "engine/math/Bounds.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/Vector2.h"
#include "engine/render/MaterialPropertyBlock.h"
#include "engine/render/RenderDevice.h"

namespace orv::engine {

class Camera;
class Mesh;

// Vertices in the request's local space and triangle (or line) indices.
struct DrawGeometry {
    std::vector<DrawVertex> vertices;
    std::vector<std::uint32_t> indices;
    // Index pairs are lines instead of triples being triangles.
    bool lines = false;

    // The box around the vertices (local space).
    Bounds LocalBounds() const;
};

// A world-space clip rectangle, in the form the clip programs read: world
// xy * (z, w) + (x, y) runs -1..1 inside it; args.xy are the edge
// sharpness (1 / softness, in those units).
struct ClipRegion {
    Vector4 range;
    Vector4 args{1000, 1000, 0, 0};

    // A rectangle by centre and size with a soft border of `softness`
    // world units on each axis (0: a hard edge).
    static ClipRegion SoftRect(const Vector2& center, const Vector2& size,
                               const Vector2& softness = {});
};

struct DrawRequest {
    // Exactly one of geometry and mesh: geometry wins when both are set.
    std::shared_ptr<const DrawGeometry> geometry;
    Ref<Mesh> mesh;
    Matrix4x4 localToWorld = Matrix4x4::identity;
    // Null draws with the built-in "Unlit/Transparent Colored".
    Ref<Material> material;
    // Replaces the material's main texture ("_MainTex") when set.
    Ref<Texture> texture;
    // Values drawn over the material's; null for none.
    std::shared_ptr<const MaterialPropertyBlock> properties;
    // -1 takes the material's render queue.
    int renderQueue = -1;
    int sortingOrder = 0;
    // 0..31, tested against each camera's culling mask.
    int layer = 0;
    // Up to three nested regions; more are ignored.
    std::vector<ClipRegion> clip;
    // With onlyForCamera, only `camera` draws it (nobody once it is gone).
    Ref<Camera> camera;
    bool onlyForCamera = false;
    // World-space bounds for culling; unset draws for every camera.
    std::optional<Bounds> bounds;
    // Names the draw in the frame's draw list (tests, diagnostics).
    std::string label;
};

class DrawSubmissions {
public:
    // Queues a draw for the cameras of the current frame.
    static void Submit(DrawRequest request);
    // What is queued, in submission order.
    static const std::vector<DrawRequest>& Pending();
    // Drops every queued draw; the player calls this when its rendering
    // phase ends (tests that render by hand call it themselves).
    static void Clear();
};

}  // namespace orv::engine
