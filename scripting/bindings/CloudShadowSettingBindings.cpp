/*
 * Makes the cloud-shadow setting usable from scripts, with its texture, velocity and scene extent
 * as properties and RefreshFactor as the call that publishes them again.
 */
#include "engine/assets/Texture.h"
#include "render/shadow/CloudShadowSetting.h"
#include "scripting/bind/EngineValues.h"
#include "scripting/bindings/Bindings.h"

namespace orv {

void BindCloudShadowSetting(bind::Registry& registry) {
    using render::CloudShadowSetting;
    // The three properties are plain field pointers, so a script write only stores the value; call
    // RefreshFactor after it to publish at once.
    registry
        .Class<CloudShadowSetting>("CloudShadowSetting",
                                   "Publishes a scrolling cloud-shadow texture to every shader.")
        .Property("cloud_shadow", &CloudShadowSetting::cloud_shadow,
                  "The texture published as FullSceneCloud.")
        .Property("velocity", &CloudShadowSetting::velocity, "How fast the clouds move.")
        .Property("scene_rect", &CloudShadowSetting::scene_rect, "The scene's extent.")
        .Method("RefreshFactor", &CloudShadowSetting::RefreshFactor,
                "Publishes the keyword, texture and Cloud_Info again.");
}

}  // namespace orv
