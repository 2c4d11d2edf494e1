#pragma once
// Tilt parallax on the loading picture: the device's sideways tilt slides
// the background (and the pendants with it) and, half as far, the figure, a
// tenth of the remaining way each frame.

#include <vector>

#include "engine/math/Vector3.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/SceneObject.h"

namespace orv::ui {

class LoadingAnimation : public engine::Behaviour {
    ORV_TYPE(LoadingAnimation, engine::Behaviour)
public:
    engine::Ref<engine::SceneObject> BackGround;
    engine::Ref<engine::SceneObject> LoadingMan;
    std::vector<engine::Ref<engine::SceneObject>> Pendants;

    // Null is ignored.
    void AddPendant(engine::SceneObject* pendant);
    // The local positions of the two objects (zero when unset).
    engine::Vector3 BackPosition() const;
    void SetBackPosition(const engine::Vector3& position);
    engine::Vector3 ManPosition() const;
    void SetManPosition(const engine::Vector3& position);

protected:
    void Update() override;
};

}  // namespace orv::ui
