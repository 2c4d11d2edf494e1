#pragma once
// The panel system's registries for things drawn among widgets, made together
// so that each frame particle layers take their queues before skeletons take
// their sorting orders.

#include "toolkit/PanelSystem.h"

namespace orv {

toolkit::PanelRegistry& ParticleLayerRegistry();
toolkit::PanelRegistry& SkelAnimRegistry();

}  // namespace orv
