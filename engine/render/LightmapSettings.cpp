#include "engine/render/LightmapSettings.h"

namespace orv::engine {

std::vector<LightmapData> LightmapSettings::lightmaps;
LightmapsMode LightmapSettings::lightmapsMode = LightmapsMode::NonDirectional;

void LightmapSettings::Reset() {
    lightmaps.clear();
    lightmapsMode = LightmapsMode::NonDirectional;
}

}  // namespace orv::engine
