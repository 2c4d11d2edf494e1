/*
 * Averages the frame rate over an interval and shows it on a label held at the top left of its
 * panel's clip region. Enabling starts a new interval; each update with a label counts a frame,
 * then rewrites the text and position.
 */
#include "core/shell/FPSCounter.h"

#include <cstdio>

#include "engine/Format.h"
#include "engine/Time.h"
#include "engine/scene/Transform.h"
#include "toolkit/UIPanel.h"

namespace orv {

void FPSCounter::OnEnable() {
    _frameCount = 0;
    _lastShowTime = engine::Time::realtimeSinceStartup;
}

void FPSCounter::Update() {
    toolkit::UILabel* label = FPSLabel.Get();
    if (!label) {
        return;
    }
    ++_frameCount;
    float now = engine::Time::realtimeSinceStartup;
    float elapsed = now - _lastShowTime;
    if (elapsed >= _showInterval) {
        // Divides by the time really elapsed, not the nominal interval: 30 frames in 0.5 s give
        // 60. Between intervals the last rate stays shown.
        _fps = static_cast<float>(_frameCount) / elapsed;
        _frameCount = 0;
        _lastShowTime = now;
    }
    char rate[32];
    std::snprintf(rate, sizeof rate, "%.2f", _fps);
    const char* format = _fps < 20.0f   ? "[FF000080]FPS: {0}"
                         : _fps < 25.0f ? "[FFFF0080]FPS: {0}"
                                        : "[00FF0080]FPS: {0}";
    label->SetText(Format(format, rate));
    KeepInCorner(*label);
}

void FPSCounter::KeepInCorner(toolkit::UILabel& label) {
    constexpr float kMargin = 10.0f;
    engine::Transform* transform = label.GetTransform();
    const toolkit::UIPanel* panel = toolkit::UIPanel::Find(transform);
    if (!panel) {
        return;
    }
    const engine::Vector4 view = panel->finalClipRegion();
    // The region is centre (x, y) and size (z, w): centre (0, 0), size 800 by 600 gives (-390,
    // 290).
    const engine::Vector3 corner(view.x - view.z * 0.5f + kMargin, view.y + view.w * 0.5f - kMargin,
                                 0.0f);
    engine::Vector3 place = panel->GetTransform()->TransformPoint(corner);
    // A local position is relative to the parent; without one, the world position serves as it is.
    if (const engine::Transform* parent = transform->Parent()) {
        place = parent->InverseTransformPoint(place);
    }
    // Keeps the label's own depth; only x and y follow the corner.
    place.z = transform->LocalPosition().z;
    transform->SetLocalPosition(place);
}

}  // namespace orv
