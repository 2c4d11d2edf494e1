#pragma once
// Placing UI over a point of the battle scene: the battle camera's screen
// point, read back into the UI world by the UI camera; and hiding an item's
// widgets while its point is behind the battle camera (projected, it would
// show mirrored).

#include <optional>
#include <vector>

#include "engine/math/Vector3.h"
#include "engine/render/Camera.h"
#include "toolkit/UIWidget.h"

namespace orv::ui {

// Null when the point lies behind the battle camera.
std::optional<engine::Vector3> BattleToUiWorld(const engine::Camera& battle,
                                               const engine::Camera& ui,
                                               const engine::Vector3& worldPoint);

// The widgets of an item that it hid, given back exactly when shown again.
class HiddenWidgets {
public:
    void Hide(engine::SceneObject* item);
    void Show();
    bool hidden() const { return _hidden; }

private:
    std::vector<engine::Ref<toolkit::UIWidget>> _widgets;
    bool _hidden = false;
};

}  // namespace orv::ui
