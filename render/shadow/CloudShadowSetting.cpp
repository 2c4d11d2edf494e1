/*
 * Writes global shader state on enabling and turns only the keyword off on disabling; fields
 * changed in between take effect at the next RefreshFactor call.
 */
#include "render/shadow/CloudShadowSetting.h"

#include "engine/assets/Shader.h"
#include "engine/assets/Texture.h"

namespace orv::render {

void CloudShadowSetting::RefreshFactor() {
    engine::Shader::EnableKeyword("FULL_SCENE_CLOUDSHADOW");
    engine::Shader::SetGlobalTexture("FullSceneCloud", cloud_shadow.Get());
    engine::Shader::SetGlobalVector("Cloud_Info",
                                    {velocity.x, velocity.y, scene_rect.x, scene_rect.y});
}

void CloudShadowSetting::OnDisable() {
    engine::Shader::DisableKeyword("FULL_SCENE_CLOUDSHADOW");
}

}  // namespace orv::render
