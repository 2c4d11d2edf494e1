/*
 * Update alternates between a hidden wait, timed by _waited, and a visible sweep that ends by
 * restoring the position Start saved.
 */
#include "ui/hud/LoadingFlash.h"

#include "engine/Time.h"

namespace orv::ui {

void LoadingFlash::Start() {
    if (particleSys) {
        _start = particleSys->GetTransform()->LocalPosition();
    }
}

void LoadingFlash::Update() {
    if (!particleSys || !reachTransform) {
        return;
    }
    engine::SceneObject* streak = particleSys.Get();
    // _waited keeps its value during the sweep, so this branch stays closed until the sweep's end
    // sets it to zero.
    if (_waited < timeInterval) {
        _waited += engine::Time::deltaTime;
        streak->SetActive(false);
        return;
    }
    streak->SetActive(true);
    engine::Transform* t = streak->GetTransform();
    engine::Vector3 p = t->LocalPosition();
    if (p.x < reachTransform->LocalPosition().x - deltaX) {
        p.x += moveSpeed * engine::Time::deltaTime;
        t->SetLocalPosition(p);
    } else {
        t->SetLocalPosition(_start);
        streak->SetActive(false);
        _waited = 0;
    }
}

}  // namespace orv::ui
