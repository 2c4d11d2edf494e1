/*
 * Registers ParticleProjectileFadeOut with its two fields and with SetActiveImmediate, the call
 * that switches the parts listed in HideImmediate on or off together.
 */
#include "effects/ParticleProjectileFadeOut.h"
#include "scripting/bindings/Bindings.h"

namespace orv {

void BindParticleProjectileFadeOut(bind::Registry& registry) {
    using P = ParticleProjectileFadeOut;
    registry.Class<P>("ParticleProjectileFadeOut", "Parts of a projectile a restart shows again.")
        .Property("FadeOutTime", &P::FadeOutTime, "Authored; not read.")
        .Property("HideImmediate", &P::HideImmediate, "SceneObject[]: the parts.")
        .Method("SetActiveImmediate", &P::SetActiveImmediate, "Shows or hides every part.");
}

}  // namespace orv
