/*
 * Ties a number's placement to its own animation. InitTweens has to run first: it collects the
 * tweens and hooks Place to the start of the one with the smallest delay. StartTween then restarts
 * them, and Place projects the fighter's position on that start event rather than each frame.
 */
#include "ui/hud/BattleValueItem.h"

#include "engine/scene/SceneObject.h"
#include "toolkit/UILabel.h"

namespace orv::ui {

void BattleValueItem::SetText(std::string text) {
    _text = std::move(text);
    if (auto* label = GetSceneObject()->GetComponentInChildren<toolkit::UILabel>(true)) {
        label->SetText(_text);
    }
}

void BattleValueItem::InitTweens() {
    // Unhooks the earlier tween before it is forgotten, so calling InitTweens again does not leave
    // a second Place handler behind.
    if (_first && _startHandle) {
        _first->onStart.Remove(_startHandle);
    }
    _tweens = {};
    _layout = nullptr;
    _first = nullptr;
    _startHandle = 0;
    engine::Transform* node = GetTransform()->Find("anim_node");
    if (!node) {
        return;
    }
    engine::SceneObject* go = node->GetSceneObject();
    _tweens[0] = go->GetComponent<toolkit::TweenPosition>();
    _tweens[1] = go->GetComponent<toolkit::TweenScale>();
    _tweens[2] = go->GetComponent<toolkit::TweenAlpha>();
    _layout = go->GetComponent<UILayout>();
    float earliest = 100.0f;
    for (const auto& tween : _tweens) {
        // On equal delays the earlier slot wins: with 0.2, 0 and 0 the scale tween is chosen. A
        // delay of 100 or more is never chosen.
        if (tween && tween->delay < earliest) {
            earliest = tween->delay;
            _first = tween;
        }
    }
    if (_first) {
        _startHandle = _first->onStart.Add([this] { Place(); });
    }
}

void BattleValueItem::StartTween() {
    for (const auto& tween : _tweens) {
        if (tween) {
            tween->ResetToBeginning();
            tween->PlayForward();
        }
    }
    if (_layout) {
        _layout->Reposition();
    }
}

void BattleValueItem::Place() {
    if (!ActorTR || !BattleCamera || !UiCamera) {
        return;
    }
    const auto world = BattleToUiWorld(*BattleCamera, *UiCamera, ActorTR->Position());
    if (!world) {
        _hidden.Hide(GetSceneObject());
        return;
    }
    _hidden.Show();
    engine::Transform* transform = GetTransform();
    const engine::Transform* parent = transform->Parent();
    engine::Vector3 local = parent ? parent->InverseTransformPoint(*world) : *world;
    // Height is added after the conversion, so it counts in the parent's local units.
    local.y += Height;
    local.z = 0;
    transform->SetLocalPosition(local);
    if (_layout) {
        _layout->Reposition();
    }
}

void BattleValueItem::OnDestroy() {
    if (_first && _startHandle) {
        _first->onStart.Remove(_startHandle);
    }
}

}  // namespace orv::ui
