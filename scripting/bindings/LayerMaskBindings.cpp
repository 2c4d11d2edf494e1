/*
 * Gives scripts the lookups between layer names, layer numbers and masks, as static functions with
 * no object behind them. GetMask is wrapped so that a script passes one array of names, which
 * arrives as a vector of strings.
 */
#include "engine/scene/LayerMask.h"
#include "scripting/bindings/Bindings.h"

namespace orv {

void BindLayerMask(bind::Registry& registry) {
    using engine::LayerMask;
    registry.StaticClass("LayerMask", "Names of the object layers and masks made of them.")
        .Static("NameToLayer", &LayerMask::NameToLayer, "The layer of a name, or -1.")
        .Static("LayerToName", &LayerMask::LayerToName, "The name of a layer, or empty.")
        .Static(
            "GetMask",
            [](const std::vector<std::string>& names) { return LayerMask::GetMask(names); },
            "The mask of the named layers (an array of names).");
}

}  // namespace orv
