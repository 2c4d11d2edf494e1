/*
 * Registers SPRenderModify by name and description alone, binding no properties or methods of its
 * own for scripts.
 */
#include "anim/ParticleLayer.h"
#include "scripting/bindings/Bindings.h"

namespace orv {

void BindSPRenderModify(bind::Registry& registry) {
    registry.Class<SPRenderModify>("SPRenderModify",
                                   "Keeps its object's sprite renderer hidden until its panel is "
                                   "live.");
}

}  // namespace orv
