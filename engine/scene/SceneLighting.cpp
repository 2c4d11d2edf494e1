/*
 * Copies one scene's lighting into the global render and lightmap settings, overwriting what the
 * previously active scene left there. It stores nothing about the earlier values, so going back
 * means applying the other scene's lighting again.
 */
#include "engine/scene/SceneLighting.h"

namespace orv::engine {

void SceneLighting::Apply() const {
    RenderSettings::fog = fog;
    RenderSettings::fogMode = fogMode;
    RenderSettings::fogColor = fogColor;
    RenderSettings::fogDensity = fogDensity;
    RenderSettings::fogStartDistance = fogStartDistance;
    RenderSettings::fogEndDistance = fogEndDistance;
    RenderSettings::ambientMode = AmbientMode::Flat;
    RenderSettings::SetAmbientLight(ambientLight);
    if (reflection) {
        RenderSettings::defaultReflectionMode = DefaultReflectionMode::Custom;
        RenderSettings::customReflection = Ref<Object>(reflection.Get());
    } else {
        // Both fields are set in this branch too; otherwise the cube of an earlier scene would
        // stay referenced.
        RenderSettings::defaultReflectionMode = DefaultReflectionMode::Skybox;
        RenderSettings::customReflection.Reset();
    }
    LightmapSettings::lightmapsMode = LightmapsMode::NonDirectional;
    LightmapSettings::lightmaps = lightmaps;
    LightmapSettings::lightProbes = lightProbes;
}

}  // namespace orv::engine
