/*
 * Exposes the floating battle number to Lua as properties for its anchors and text plus two tween
 * calls, where InitTweens gathers the tweens that StartTween restarts.
 */
#include "engine/render/Camera.h"
#include "engine/scene/Transform.h"
#include "scripting/bind/ObjectStack.h"
#include "scripting/bindings/Bindings.h"
#include "ui/hud/BattleValueItem.h"

namespace orv {

void BindBattleValueItem(bind::Registry& registry) {
    using ui::BattleValueItem;
    using B = BattleValueItem;
    // The transform and cameras sit in reference wrappers, so the getters unwrap them with Get and
    // the setters assign a plain pointer. Text is written through SetText, since storing the
    // string alone would bypass the item's own text update. Height counts UI units, unlike
    // BattleStateItem's offset, which counts battle-scene units.
    registry.Class<B>("BattleValueItem", "A floating number over a fighter, with its tweens.")
        .Property(
            "ActorTR", [](const B& self) { return self.ActorTR.Get(); },
            [](B& self, engine::Transform* t) { self.ActorTR = t; }, "The fighter's transform.")
        .Property(
            "BattleCamera", [](const B& self) { return self.BattleCamera.Get(); },
            [](B& self, engine::Camera* c) { self.BattleCamera = c; },
            "The camera of the battle scene.")
        .Property(
            "UiCamera", [](const B& self) { return self.UiCamera.Get(); },
            [](B& self, engine::Camera* c) { self.UiCamera = c; }, "The camera of the UI layer.")
        .Property("Height", &B::Height, "Offset above the fighter in UI units.")
        .Property(
            "Text", &B::Text, [](B& self, const std::string& text) { self.SetText(text); },
            "The number's text (shown on the item's label).")
        .Method("InitTweens", &B::InitTweens, "Takes the tweens and layout of \"anim_node\".")
        .Method("StartTween", &B::StartTween, "Restarts every tween from its beginning.");
}

}  // namespace orv
