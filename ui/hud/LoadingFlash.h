#pragma once
// A light streak along the loading bar: hidden for timeInterval seconds,
// then shown sweeping right at moveSpeed until deltaX before the end
// marker, then back to its start, hidden, and waiting again.

#include "engine/math/Vector3.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"

namespace orv::ui {

class LoadingFlash : public engine::Behaviour {
    ORV_TYPE(LoadingFlash, engine::Behaviour)
public:
    // The streak effect's object.
    engine::Ref<engine::SceneObject> particleSys;
    engine::Ref<engine::Transform> reachTransform;
    float timeInterval = 1;
    float moveSpeed = 500;
    float deltaX = 25;

protected:
    void Start() override;
    void Update() override;

private:
    engine::Vector3 _start;
    float _waited = 0;
};

}  // namespace orv::ui
