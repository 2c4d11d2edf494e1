/*
 * Registers the class with no members of its own, so scripts can refer to the type.
 */
#include "render/shadow/EnableDepthMap.h"
#include "scripting/bindings/Bindings.h"

namespace orv {

void BindEnableDepthMap(bind::Registry& registry) {
    registry.Class<render::EnableDepthMap>(
        "EnableDepthMap", "Asks the camera on its object for a depth texture at start.");
}

}  // namespace orv
