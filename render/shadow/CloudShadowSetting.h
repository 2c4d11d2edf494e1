#pragma once
// Publishes a scrolling cloud-shadow texture to every shader while enabled:
// the keyword "FULL_SCENE_CLOUDSHADOW", the texture "FullSceneCloud" and
// "Cloud_Info" = (velocity x, velocity y, scene_rect x, scene_rect y).

#include "engine/Object.h"
#include "engine/math/Vector2.h"
#include "engine/scene/Behaviour.h"

namespace orv::engine {
class Texture;
}

namespace orv::render {

class CloudShadowSetting final : public engine::Behaviour {
    ORV_TYPE(CloudShadowSetting, engine::Behaviour)
public:
    engine::Ref<engine::Texture> cloud_shadow;
    engine::Vector2 velocity;
    engine::Vector2 scene_rect;

    // Publishes the current values again.
    void RefreshFactor();

protected:
    void OnEnable() override { RefreshFactor(); }
    void OnDisable() override;
};

}  // namespace orv::render
