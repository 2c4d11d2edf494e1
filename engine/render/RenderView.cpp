/*
 * Turns a View into device work in two steps. CollectView gathers submitted draws and enabled
 * renderers into a list, applies any replacement shader and sorts; DrawView then opens the pass,
 * clears, attaches the lighting inputs and executes that list. The items borrow raw pointers from
 * the submissions, so these must stay alive until DrawView returns; RenderPhase clears them after
 * its last camera.
 */
#include "engine/render/RenderView.h"

#include <cmath>

#include "engine/assets/Shader.h"
#include "engine/render/Camera.h"
#include "engine/render/DrawRequest.h"
#include "engine/render/LitInputs.h"
#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"

namespace orv::engine {

namespace {

Matrix4x4 ViewProjection(const View& view) {
    return view.projection * view.worldToCamera;
}

// Depth along the view direction, not straight-line length: from the origin facing +z, the point
// (3, 0, 4) is at 4, not 5. Points behind the view come out negative.
float Distance(const View& view, const Vector3& point) {
    return Vector3::Dot(point - view.position, view.forward);
}

}  // namespace

bool OutsideFrustum(const Matrix4x4& m, const Bounds& bounds) {
    // Clip coordinates are linear in the corner, so the extreme corner for
    // each plane is the centre plus or minus each axis's reach.
    const Vector4 c = m * Vector4(bounds.center, 1.0f);
    // Extents are directions, so they scale the matrix columns and leave out the translation in
    // column 3.
    const Vector4 ex = m.GetColumn(0) * bounds.extents.x;
    const Vector4 ey = m.GetColumn(1) * bounds.extents.y;
    const Vector4 ez = m.GetColumn(2) * bounds.extents.z;
    // Outside when even the corner that is furthest in has a * p < 0
    // for the plane's row combination a (x + w >= 0, w - x >= 0, ...).
    auto out = [&](float sx, float sy, float sz, float sw) {
        auto dot = [&](const Vector4& v) { return sx * v.x + sy * v.y + sz * v.z + sw * v.w; };
        // Each absolute value picks the box side that reaches furthest inward. With an identity
        // matrix, a box at x = -3 with extent 1 gives -3 + 1 + 1 = -1 for x + w, so it is outside;
        // at x = -2 the sum is 0 and the box is kept.
        return dot(c) + std::fabs(dot(ex)) + std::fabs(dot(ey)) + std::fabs(dot(ez)) < 0.0f;
    };
    // A box that misses the frustum but lies wholly behind no single plane is kept, so the test
    // errs towards drawing.
    return out(1, 0, 0, 1) || out(-1, 0, 0, 1) || out(0, 1, 0, 1) || out(0, -1, 0, 1) ||
           out(0, 0, 1, 1) || out(0, 0, -1, 1);
}

void CollectView(const View& view, DrawList& list) {
    list.Clear();
    const Matrix4x4 culling = view.culling ? *view.culling : ViewProjection(view);
    for (const DrawRequest& request : DrawSubmissions::Pending()) {
        // The range test comes first because shifting by a negative or too large count is
        // undefined.
        if (request.layer < 0 || request.layer > 31 || !(view.cullingMask & (1 << request.layer))) {
            continue;
        }
        if (request.onlyForCamera && (!view.camera || request.camera.Get() != view.camera)) {
            continue;
        }
        const Mesh* mesh = request.mesh.Get();
        if (!request.geometry && !mesh) {
            continue;
        }
        // A request without bounds is never culled, and is sorted by its matrix's position instead
        // of a box centre.
        if (request.bounds && OutsideFrustum(culling, *request.bounds)) {
            continue;
        }
        DrawItem item;
        item.geometry = request.geometry.get();
        // Geometry wins when a request carries both.
        item.mesh = request.geometry ? nullptr : mesh;
        item.localToWorld = request.localToWorld;
        item.material = request.material.Get();
        item.texture = request.texture.Get();
        item.properties = request.properties.get();
        item.clip = request.clip;
        item.renderQueue = request.renderQueue;
        item.sortingOrder = request.sortingOrder;
        const Vector3 center =
            request.bounds ? request.bounds->center : request.localToWorld.GetPosition();
        item.distance = Distance(view, center);
        item.label = request.label;
        list.Add(item);
    }
    CollectRenderers(view, culling, list);
    if (view.replacementShader) {
        list.Replace(*view.replacementShader, view.replacementTag);
    }
    list.Sort();
}

void DrawView(const View& view, DrawList& list) {
    RenderDevice& device = RenderDevice::Get();
    device.BeginPass(*view.target, view.viewport);
    if (view.clearColor || view.clearDepth) {
        // A null colour leaves the colour buffer as it was, which is how a depth-only camera draws
        // over an earlier one.
        device.Clear(view.clearColor ? &*view.clearColor : nullptr, view.clearDepth);
    }
    std::vector<ShaderValue> values;
    std::vector<ShaderTexture> textures;
    LitViewInputs(view, values, textures);
    list.SetViewInputs(std::move(values), std::move(textures));
    list.Execute(device, ViewProjection(view));
}

}  // namespace orv::engine
