/*
 * Turns a list of points into quads that face the camera, built anew each time AddDraws runs. The
 * points are copied, closed when looping and brought to world space, then each segment adds four
 * vertices and six indices to _strip, which the draw item points at. LocalBounds works the other
 * way round: it answers in the object's space, even for points that are already in the world.
 */
#include "engine/render/LineRenderer.h"

#include <algorithm>

#include "engine/assets/Shader.h"
#include "engine/render/DrawList.h"
#include "engine/render/RenderView.h"
#include "engine/scene/Transform.h"

namespace orv::engine {

void LineRenderer::SetPositionCount(int count) {
    // A negative count is taken as 0, since the cast would turn it into a huge size.
    _positions.resize(static_cast<std::size_t>(std::max(count, 0)));
}

void LineRenderer::SetPosition(int index, const Vector3& position) {
    if (index >= 0 && index < positionCount()) {
        _positions[static_cast<std::size_t>(index)] = position;
    }
}

Vector3 LineRenderer::GetPosition(int index) const {
    return index >= 0 && index < positionCount() ? _positions[static_cast<std::size_t>(index)]
                                                 : Vector3();
}

std::optional<Bounds> LineRenderer::LocalBounds() const {
    // One point makes no segment, so there is nothing to draw or to bound.
    if (_positions.size() < 2) {
        return std::nullopt;
    }
    // Starting at the first point keeps the origin out of the box unless the line goes there.
    Bounds box(_positions.front(), Vector3());
    for (const Vector3& p : _positions) {
        box.Encapsulate(p);
    }
    // Width changes linearly, so the wider end bounds the whole line. Widths 1 and 3 with
    // multiplier 2 pass 6, while the strip reaches 3 to either side of a point.
    box.Expand(std::max(startWidth, endWidth) * widthMultiplier);
    if (useWorldSpace) {
        // Bounds() maps the box through the transform; undo it for points
        // that are already in the world.
        if (Transform* transform = GetTransform()) {
            const Matrix4x4 toLocal = transform->WorldToLocalMatrix();
            Bounds local(toLocal.MultiplyPoint3x4(box.min()), Vector3());
            // The bits of corner choose low or high per axis: 5 (binary 101) takes hi.x, lo.y,
            // hi.z. A rotation can make any corner the outermost, so all eight are mapped.
            for (int corner = 0; corner < 8; ++corner) {
                const Vector3 lo = box.min();
                const Vector3 hi = box.max();
                local.Encapsulate(
                    toLocal.MultiplyPoint3x4({corner & 1 ? hi.x : lo.x, corner & 2 ? hi.y : lo.y,
                                              corner & 4 ? hi.z : lo.z}));
            }
            return local;
        }
    }
    return box;
}

namespace {
Material& BuiltinMaterial() {
    // Created on first use and then shared by all line renderers.
    static const std::shared_ptr<Material> material =
        Material::MakeBuiltin("Unlit/Vertex Color", "Default-Line");
    return *material;
}
}  // namespace

LineRenderer::LineRenderer() {
    SetSharedMaterial(&BuiltinMaterial());
}

const Material* LineRenderer::DefaultDrawMaterial() const {
    return &BuiltinMaterial();
}

void LineRenderer::AddDraws(const View& view, const Bounds& worldBounds,
                            const Matrix4x4& localToWorld, DrawList& list) {
    std::vector<Vector3> points = _positions;
    // With two points the closing segment would only retrace the first one.
    if (loop && points.size() > 2) {
        points.push_back(points.front());
    }
    const Matrix4x4 toWorld = useWorldSpace ? Matrix4x4::identity : localToWorld;
    for (Vector3& p : points) {
        p = toWorld.MultiplyPoint3x4(p);
    }
    _strip.vertices.clear();
    _strip.indices.clear();
    const std::size_t count = points.size();
    // Stops before the last point, so zero or one point adds nothing and count - 1 is never 0 in
    // the divisions below.
    for (std::size_t i = 0; i + 1 < count; ++i) {
        const Vector3 direction = points[i + 1] - points[i];
        // Sideways in the view's plane, so the strip faces the camera.
        Vector3 side = Vector3::Cross(direction, view.forward).normalized();
        // The fraction follows the point's index, not the distance: of five points the second is
        // at 0.25 however far away it lies. A closing point counts too.
        const float t0 = static_cast<float>(i) / static_cast<float>(count - 1);
        const float t1 = static_cast<float>(i + 1) / static_cast<float>(count - 1);
        const float w0 = (startWidth + (endWidth - startWidth) * t0) * widthMultiplier * 0.5f;
        const float w1 = (startWidth + (endWidth - startWidth) * t1) * widthMultiplier * 0.5f;
        const Color32 c0(Color::Lerp(startColor, endColor, t0));
        const Color32 c1(Color::Lerp(startColor, endColor, t1));
        // Segments share no vertices because each has its own sideways direction; the second one's
        // indices start at 4.
        const auto base = static_cast<std::uint32_t>(_strip.vertices.size());
        _strip.vertices.push_back({points[i] - side * w0, {t0, 0}, c0});
        _strip.vertices.push_back({points[i] + side * w0, {t0, 1}, c0});
        _strip.vertices.push_back({points[i + 1] + side * w1, {t1, 1}, c1});
        _strip.vertices.push_back({points[i + 1] - side * w1, {t1, 0}, c1});
        _strip.indices.insert(_strip.indices.end(),
                              {base, base + 1, base + 2, base, base + 2, base + 3});
    }
    DrawItem item;
    item.geometry = &_strip;
    // The strip is built in world space.
    item.localToWorld = Matrix4x4::identity;
    AddForEachMaterial(view, worldBounds, item, list);
}

}  // namespace orv::engine
