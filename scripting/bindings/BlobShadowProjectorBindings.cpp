/*
 * Lets Lua size and place the soft ground shadow under an object.
 */
#include "engine/render/BlobShadowProjector.h"
#include "scripting/bindings/Bindings.h"

namespace orv {

void BindBlobShadowProjector(bind::Registry& registry) {
    // The three values are bound as plain members, so a script's write lands in the component
    // directly. The offset stays apart from groundHeight, so the ground can be changed without
    // losing the lift.
    registry
        .Class<engine::BlobShadowProjector>("BlobShadowProjector",
                                            "A soft shadow square on the ground under its object.")
        .Property("size", &engine::BlobShadowProjector::size, "Side of the square in units.")
        .Property("groundHeight", &engine::BlobShadowProjector::groundHeight,
                  "The ground's y where the shadow lies.")
        .Property("offset", &engine::BlobShadowProjector::offset,
                  "Lift above the ground against depth fighting.");
}

}  // namespace orv
