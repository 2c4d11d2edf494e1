#pragma once
// The floating number over a fighter: the child "anim_node" carries its
// position, scale and alpha tweens and a layout; when the first tween starts
// the item is placed over the fighter, raised by Height in UI units.

#include <array>
#include <string>

#include "engine/render/Camera.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Transform.h"
#include "toolkit/UITweener.h"
#include "ui/hud/BattleProjection.h"
#include "ui/layout/UILayout.h"

namespace orv::ui {

class BattleValueItem : public engine::Behaviour {
    ORV_TYPE(BattleValueItem, engine::Behaviour)
public:
    engine::Ref<engine::Transform> ActorTR;
    engine::Ref<engine::Camera> BattleCamera;
    engine::Ref<engine::Camera> UiCamera;
    float Height = 20;

    const std::string& Text() const { return _text; }
    // Also shows it on the item's label, when there is one.
    void SetText(std::string text);

    // Takes the tweens and layout of "anim_node"; the earliest tween places
    // the item when it starts.
    void InitTweens();
    // Restarts every tween from its beginning.
    void StartTween();

    const std::array<engine::Ref<toolkit::UITweener>, 4>& tweens() const { return _tweens; }

protected:
    void OnDestroy() override;

private:
    void Place();

    std::string _text;
    std::array<engine::Ref<toolkit::UITweener>, 4> _tweens;
    engine::Ref<UILayout> _layout;
    engine::Ref<toolkit::UITweener> _first;
    EventHandle _startHandle = 0;
    HiddenWidgets _hidden;
};

}  // namespace orv::ui
