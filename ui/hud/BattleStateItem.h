#pragma once
// A UI element (a health bar, say) kept over a fighter as the fighter and
// the battle camera move: after each frame's updates it moves only when one
// of them moved.

#include "engine/math/Vector3.h"
#include "engine/render/Camera.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Transform.h"
#include "ui/hud/BattleProjection.h"

namespace orv::ui {

class BattleStateItem : public engine::Behaviour {
    ORV_TYPE(BattleStateItem, engine::Behaviour)
public:
    void SetActorTR(engine::Transform* actor) { _actor = actor; }
    void SetBattleCamera(engine::Camera* camera) { _battle = camera; }
    void SetUiCamera(engine::Camera* camera) { _ui = camera; }
    // The offset above the fighter in battle-scene units.
    void SetHeigh(float height) { _height = height; }

protected:
    void LateUpdate() override;

private:
    engine::Ref<engine::Transform> _actor;
    engine::Ref<engine::Camera> _battle;
    engine::Ref<engine::Camera> _ui;
    float _height = 1.3f;
    engine::Vector3 _lastTarget;
    engine::Vector3 _lastCamera;
    HiddenWidgets _hidden;
};

}  // namespace orv::ui
