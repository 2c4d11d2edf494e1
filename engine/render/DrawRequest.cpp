/*
 * Keeps one process-wide list of draws that Submit appends to, Pending lends out by reference and
 * Clear empties, and works out a geometry's box and a clip rectangle's scale and offset.
 */
#include "engine/render/DrawRequest.h"

#include <algorithm>

namespace orv::engine {

namespace {
std::vector<DrawRequest>& Queue() {
    static std::vector<DrawRequest> queue;
    return queue;
}
}  // namespace

Bounds DrawGeometry::LocalBounds() const {
    Bounds bounds;
    if (vertices.empty()) {
        return bounds;
    }
    Vector3 low = vertices.front().position;
    Vector3 high = low;
    for (const DrawVertex& v : vertices) {
        low = Vector3::Min(low, v.position);
        high = Vector3::Max(high, v.position);
    }
    bounds.SetMinMax(low, high);
    return bounds;
}

ClipRegion ClipRegion::SoftRect(const Vector2& center, const Vector2& size,
                                const Vector2& softness) {
    // The floor keeps a zero size from dividing by zero below.
    const float hx = std::max(size.x * 0.5f, 1e-6f);
    const float hy = std::max(size.y * 0.5f, 1e-6f);
    ClipRegion region;
    // Centre 10 and size 4 give hx 2, so scale 0.5 and offset -5: world 8 maps to -1 and 12 to 1.
    region.range = {-center.x / hx, -center.y / hy, 1.0f / hx, 1.0f / hy};
    region.args = {softness.x > 0 ? hx / softness.x : 1000.0f,
                   softness.y > 0 ? hy / softness.y : 1000.0f, 0, 0};
    return region;
}

void DrawSubmissions::Submit(DrawRequest request) {
    Queue().push_back(std::move(request));
}

const std::vector<DrawRequest>& DrawSubmissions::Pending() {
    return Queue();
}

void DrawSubmissions::Clear() {
    Queue().clear();
}

}  // namespace orv::engine
