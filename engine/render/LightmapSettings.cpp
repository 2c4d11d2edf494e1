/*
 * Keeps one process-wide set of baked light, and Reset returns it to the state the definitions
 * start it in.
 */
#include "engine/render/LightmapSettings.h"

namespace orv::engine {

std::vector<LightmapData> LightmapSettings::lightmaps;
LightmapsMode LightmapSettings::lightmapsMode = LightmapsMode::NonDirectional;
Ref<LightProbes> LightmapSettings::lightProbes;

void LightmapSettings::Reset() {
    lightmaps.clear();
    lightmapsMode = LightmapsMode::NonDirectional;
    lightProbes.Reset();
}

}  // namespace orv::engine
