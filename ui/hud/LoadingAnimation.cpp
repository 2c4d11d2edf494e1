/*
 * Update reads the sideways tilt, derives one horizontal target for the background and another for
 * the figure, and moves both a tenth of the way there. The pendants take the background's step.
 */
#include "ui/hud/LoadingAnimation.h"

#include <algorithm>

#include "engine/Input.h"
#include "engine/scene/Transform.h"

namespace orv::ui {

namespace {

void MoveX(engine::SceneObject* go, float dx) {
    engine::Transform* t = go->GetTransform();
    engine::Vector3 p = t->LocalPosition();
    p.x += dx;
    t->SetLocalPosition(p);
}

}  // namespace

void LoadingAnimation::AddPendant(engine::SceneObject* pendant) {
    if (pendant) {
        Pendants.emplace_back(pendant);
    }
}

engine::Vector3 LoadingAnimation::BackPosition() const {
    return BackGround ? BackGround->GetTransform()->LocalPosition() : engine::Vector3();
}

void LoadingAnimation::SetBackPosition(const engine::Vector3& position) {
    if (BackGround) {
        BackGround->GetTransform()->SetLocalPosition(position);
    }
}

engine::Vector3 LoadingAnimation::ManPosition() const {
    return LoadingMan ? LoadingMan->GetTransform()->LocalPosition() : engine::Vector3();
}

void LoadingAnimation::SetManPosition(const engine::Vector3& position) {
    if (LoadingMan) {
        LoadingMan->GetTransform()->SetLocalPosition(position);
    }
}

void LoadingAnimation::Update() {
    if (!BackGround || !LoadingMan) {
        return;
    }
    const float tilt = std::clamp(engine::Input::acceleration().x, -0.2f, 0.2f);
    // Without tilt the pictures stay where they are; they do not glide back to the centre.
    if (tilt == 0) {
        return;
    }
    // With the clamp, targets reach at most 51.2 for the background. At tilt 0.1 and x 0 the
    // target is 25.6, so the first step is 2.56 and the next 2.304. Pendants reuse this step and
    // so keep their distance from the background.
    const float backStep = (tilt * 256 - BackPosition().x) / 10;
    MoveX(BackGround.Get(), backStep);
    MoveX(LoadingMan.Get(), (tilt * 128 - ManPosition().x) / 10);
    for (const auto& pendant : Pendants) {
        if (pendant) {
            MoveX(pendant.Get(), backStep);
        }
    }
}

}  // namespace orv::ui
