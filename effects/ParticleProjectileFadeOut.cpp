/*
 * Switches a list of scene objects on or off together, skipping entries whose reference is empty.
 */
#include "effects/ParticleProjectileFadeOut.h"

namespace orv {

void ParticleProjectileFadeOut::SetActiveImmediate(bool visible) {
    for (const auto& entry : HideImmediate) {
        if (engine::SceneObject* object = entry.Get()) {
            object->SetActive(visible);
        }
    }
}

}  // namespace orv
