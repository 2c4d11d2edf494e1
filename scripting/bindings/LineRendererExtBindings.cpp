/*
 * Offers scripts a static way to move a line's point by separate coordinates, without building a
 * vector first.
 */
#include "engine/render/LineRenderer.h"
#include "scripting/bindings/Bindings.h"
#include "util/LineRendererExt.h"

namespace orv {

void BindLineRendererExt(bind::Registry& registry) {
    registry.StaticClass("LineRendererExt", "Line renderer points from coordinates.")
        .Static("SetPosition", &LineRendererExt::SetPosition,
                "Moves point i (from 0) of a line to (x, y, z).");
}

}  // namespace orv
