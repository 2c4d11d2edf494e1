/*
 * Lets Lua scripts attach a battle state item to a fighter by handing over its transform, the two
 * cameras and a vertical offset.
 */
#include "engine/render/Camera.h"
#include "engine/scene/Transform.h"
#include "scripting/bind/ObjectStack.h"
#include "scripting/bindings/Bindings.h"
#include "ui/hud/BattleStateItem.h"

namespace orv {

void BindBattleStateItem(bind::Registry& registry) {
    using ui::BattleStateItem;
    // The setters are bound straight as member pointers, so a changed C++ signature also changes
    // what scripts must pass.
    registry
        .Class<BattleStateItem>("BattleStateItem",
                                "A UI element kept over a fighter as it and the camera move.")
        .Method("SetActorTR", &BattleStateItem::SetActorTR, "Sets the fighter's transform.")
        .Method("SetBattleCamera", &BattleStateItem::SetBattleCamera,
                "Sets the camera of the battle scene.")
        .Method("SetUiCamera", &BattleStateItem::SetUiCamera, "Sets the camera of the UI layer.")
        .Method("SetHeigh", &BattleStateItem::SetHeigh,
                "Sets the offset above the fighter in battle-scene units.");
}

}  // namespace orv
