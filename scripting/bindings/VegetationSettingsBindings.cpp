/*
 * Registers the vegetation component's type with scripts; no members are bound, so scripts cannot
 * tune it here.
 */
#include "render/scene/VegetationSettings.h"
#include "scripting/bindings/Bindings.h"

namespace orv {

void BindVegetationSettings(bind::Registry& registry) {
    using render::VegetationSettings;
    registry.Class<VegetationSettings>(
        "VegetationSettings", "Feeds a vegetation shader its pivot (_Pivot) when the plant moves.");
}

}  // namespace orv
