/*
 * Exposes the loading picture's parallax component to scripts. The two scene objects are held
 * through handles, so reading one unwraps it to a plain pointer and writing one stores a new
 * target. The two positions go through setter methods, which lets the component act on a new value
 * where a bare member write would not.
 */
#include "scripting/bind/EngineValues.h"
#include "scripting/bind/ObjectStack.h"
#include "scripting/bindings/Bindings.h"
#include "ui/hud/LoadingAnimation.h"

namespace orv {

void BindLoadingAnimation(bind::Registry& registry) {
    using ui::LoadingAnimation;
    using L = LoadingAnimation;
    registry.Class<L>("LoadingAnimation", "Tilt parallax on the loading picture.")
        .Property(
            "BackGround", [](const L& self) { return self.BackGround.Get(); },
            [](L& self, engine::SceneObject* go) { self.BackGround = go; },
            "The background object.")
        .Property(
            "LoadingMan", [](const L& self) { return self.LoadingMan.Get(); },
            [](L& self, engine::SceneObject* go) { self.LoadingMan = go; }, "The figure object.")
        .Method("AddPendant", &L::AddPendant, "Adds an object that moves with the background.")
        .Property("BackPosition", &L::BackPosition, &L::SetBackPosition,
                  "The background's local position.")
        .Property("ManPosition", &L::ManPosition, &L::SetManPosition,
                  "The figure's local position.");
}

}  // namespace orv
