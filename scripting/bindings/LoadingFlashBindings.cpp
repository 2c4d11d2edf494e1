/*
 * Exposes the loading bar's light streak to scripts, which supply its effect object and end marker
 * and tune its timing. The two object references are unwrapped from handles on reading, and the
 * numbers are bound straight to the component's members, so a write takes effect without any check
 * here.
 */
#include "scripting/bind/ObjectStack.h"
#include "scripting/bindings/Bindings.h"
#include "ui/hud/LoadingFlash.h"

namespace orv {

void BindLoadingFlash(bind::Registry& registry) {
    using ui::LoadingFlash;
    using F = LoadingFlash;
    registry.Class<F>("LoadingFlash", "A light streak sweeping along the loading bar.")
        .Property(
            "particleSys", [](const F& self) { return self.particleSys.Get(); },
            [](F& self, engine::SceneObject* go) { self.particleSys = go; },
            "The streak effect's object.")
        .Property(
            "reachTransform", [](const F& self) { return self.reachTransform.Get(); },
            [](F& self, engine::Transform* t) { self.reachTransform = t; }, "The end marker.")
        .Property("timeInterval", &F::timeInterval, "Seconds hidden between sweeps.")
        .Property("moveSpeed", &F::moveSpeed, "Sweep speed in units per second.")
        .Property("deltaX", &F::deltaX, "Where the sweep stops, short of the end marker.");
}

}  // namespace orv
