#include "engine/render/RenderView.h"

#include "engine/render/DrawRequest.h"
#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"

namespace orv::engine {

namespace {

Matrix4x4 ViewProjection(const View& view) {
    return view.projection * view.worldToCamera;
}

float Distance(const View& view, const Vector3& point) {
    return Vector3::Dot(point - view.position, view.forward);
}

}  // namespace

bool OutsideFrustum(const Matrix4x4& m, const Bounds& bounds) {
    const Vector3 lo = bounds.min();
    const Vector3 hi = bounds.max();
    // Clip-space tests: a box is out when all corners fail the same plane.
    int outside[6] = {};
    for (int corner = 0; corner < 8; ++corner) {
        const Vector4 p = m * Vector4(corner & 1 ? hi.x : lo.x, corner & 2 ? hi.y : lo.y,
                                      corner & 4 ? hi.z : lo.z, 1.0f);
        outside[0] += p.x < -p.w;
        outside[1] += p.x > p.w;
        outside[2] += p.y < -p.w;
        outside[3] += p.y > p.w;
        outside[4] += p.z < -p.w;
        outside[5] += p.z > p.w;
    }
    for (int count : outside) {
        if (count == 8) {
            return true;
        }
    }
    return false;
}

void CollectView(const View& view, DrawList& list) {
    list.Clear();
    const Matrix4x4 culling = view.culling ? *view.culling : ViewProjection(view);
    for (const DrawRequest& request : DrawSubmissions::Pending()) {
        if (request.layer < 0 || request.layer > 31 || !(view.cullingMask & (1 << request.layer))) {
            continue;
        }
        const Mesh* mesh = request.mesh.Get();
        if (!request.geometry && !mesh) {
            continue;
        }
        if (request.bounds && OutsideFrustum(culling, *request.bounds)) {
            continue;
        }
        DrawItem item;
        item.geometry = request.geometry.get();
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
    list.Sort();
}

void DrawView(const View& view, DrawList& list) {
    RenderDevice& device = RenderDevice::Get();
    device.BeginPass(*view.target, view.viewport);
    if (view.clearColor || view.clearDepth) {
        device.Clear(view.clearColor ? &*view.clearColor : nullptr, view.clearDepth);
    }
    list.Execute(device, ViewProjection(view));
}

}  // namespace orv::engine
