/*
 * Publishes the bloom component to Lua with one value.
 */
#include "render/effects/BloomEffect.h"
#include "scripting/bindings/Bindings.h"

namespace orv {

void BindBloomEffect(bind::Registry& registry) {
    using render::BloomEffect;
    // The angle is bound as a plain member, so writing it runs no setter code.
    registry.Class<BloomEffect>("BloomEffect", "The scenes' bloom component (a carried value).")
        .Property("EnvironmentRotateAngle", &BloomEffect::EnvironmentRotateAngle,
                  "The environment's rotation for the scripts.");
}

}  // namespace orv
