/*
 * Lets scripts tune a guide's hit test by exposing its fields directly as properties, so an
 * assignment from a script writes straight into the GuideHitCheck object.
 */
#include "engine/scene/Transform.h"
#include "scripting/bind/ObjectStack.h"
#include "scripting/bindings/Bindings.h"
#include "ui/guide/GuideHitCheck.h"

namespace orv {

void BindGuideHitCheck(bind::Registry& registry) {
    using ui::GuideHitCheck;
    // The first three properties bind plain members. clipTrans holds its transform in a wrapper
    // read through Get, so it needs a getter and setter pair that trades in raw pointers.
    registry
        .Class<GuideHitCheck>("GuideHitCheck",
                              "Per-pixel hit test: touches on mask holes pass through.")
        .Property("threshold", &GuideHitCheck::threshold, "Least mask value that catches a touch.")
        .Property("offsetY", &GuideHitCheck::offsetY, "Added to the tested pixel's row.")
        .Property("textureHeight", &GuideHitCheck::textureHeight, "Kept; not used by the tests.")
        .Property(
            "clipTrans", [](const GuideHitCheck& self) { return self.clipTrans.Get(); },
            [](GuideHitCheck& self, engine::Transform* t) { self.clipTrans = t; },
            "The transform of the texture widget the clip test reads.");
}

}  // namespace orv
