/*
 * Each LateUpdate compares the fighter's raised position and the battle camera's position with
 * those last handled. If either differs, the point is projected into the UI and the item is moved
 * there, or hidden when there is no projection.
 */
#include "ui/hud/BattleStateItem.h"

#include <cmath>

namespace orv::ui {

namespace {

bool Near(const engine::Vector3& a, const engine::Vector3& b) {
    constexpr float kTolerance = 0.0001f;
    return std::abs(a.x - b.x) <= kTolerance && std::abs(a.y - b.y) <= kTolerance &&
           std::abs(a.z - b.z) <= kTolerance;
}

}  // namespace

void BattleStateItem::LateUpdate() {
    if (!_actor || !_battle || !_ui) {
        return;
    }
    // The height is part of the compared target, so changing the offset also triggers a new
    // placement.
    const engine::Vector3 target = _actor->Position() + engine::Vector3(0, _height, 0);
    const engine::Vector3 camera = _battle->GetTransform()->Position();
    if (Near(camera, _lastCamera) && Near(target, _lastTarget)) {
        return;
    }
    _lastTarget = target;
    _lastCamera = camera;
    const auto world = BattleToUiWorld(*_battle, *_ui, target);
    if (!world) {
        _hidden.Hide(GetSceneObject());
        return;
    }
    _hidden.Show();
    engine::Transform* transform = GetTransform();
    const engine::Transform* parent = transform->Parent();
    engine::Vector3 position = *world;
    // Taking the parent's depth keeps the item in its UI plane, whatever depth the projection
    // gave.
    position.z = parent ? parent->Position().z : 0.0f;
    transform->SetPosition(position);
}

}  // namespace orv::ui
