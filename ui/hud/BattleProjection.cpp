/*
 * Carries a battle-scene point through screen space into the UI world, and switches an item's
 * widgets off and back on while remembering which ones it changed.
 */
#include "ui/hud/BattleProjection.h"

#include "engine/scene/SceneObject.h"

namespace orv::ui {

std::optional<engine::Vector3> BattleToUiWorld(const engine::Camera& battle,
                                               const engine::Camera& ui,
                                               const engine::Vector3& worldPoint) {
    const engine::Vector3 screen = battle.WorldToScreenPoint(worldPoint);
    if (screen.z <= 0) {
        return std::nullopt;
    }
    return ui.ScreenToWorldPoint(screen);
}

void HiddenWidgets::Hide(engine::SceneObject* item) {
    // A repeated Hide changes nothing until Show has run, so the list still holds what the first
    // call switched off.
    if (_hidden || !item) {
        return;
    }
    _hidden = true;
    for (toolkit::UIWidget* widget : item->GetComponentsInChildren<toolkit::UIWidget>(true)) {
        // Widgets already disabled are not recorded, so Show leaves them disabled.
        if (widget->Enabled()) {
            widget->SetEnabled(false);
            _widgets.emplace_back(widget);
        }
    }
}

void HiddenWidgets::Show() {
    for (const auto& widget : _widgets) {
        if (widget) {
            widget->SetEnabled(true);
        }
    }
    _widgets.clear();
    _hidden = false;
}

}  // namespace orv::ui
