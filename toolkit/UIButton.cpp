/*
 * Turns press, hover and click events into colour changes of a target widget and into onClick. The
 * event methods choose a goal colour and give it to TweenTo, which notes the colour to start from;
 * Update then moves the widget towards the goal each frame. The colour to return to is read from
 * the widget in Start, or by TweenTo when none is known yet.
 */
#include "toolkit/UIButton.h"

#include <algorithm>

#include "engine/Time.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "toolkit/UILabel.h"
#include "toolkit/UIPlaySound.h"

namespace orv::toolkit {
namespace {
UIButton* gCurrent = nullptr;
}

UIButton* UIButton::current() {
    return gCurrent;
}

UIWidget* UIButton::Target() const {
    if (UIWidget* target = tweenTarget.Get()) {
        return target;
    }
    return GetSceneObject()->GetComponent<UIWidget>();
}

void UIButton::Start() {
    if (UIWidget* target = Target()) {
        _defaultColor = target->color();
        _hasDefault = true;
        if (!_enabled) {
            target->SetColor(disabledColor);
        }
    }
}

void UIButton::TweenTo(const engine::Color& color) {
    UIWidget* target = Target();
    if (!target) {
        return;
    }
    if (!_hasDefault) {
        _defaultColor = target->color();
        _hasDefault = true;
    }
    // Starting from the colour shown now lets a tween that interrupts another go on without a
    // jump.
    _from = target->color();
    _to = color;
    _elapsed = 0;
    _tweening = true;
    // A duration of zero finishes here, because Update divides by it.
    if (duration <= 0) {
        target->SetColor(color);
        _tweening = false;
    }
}

void UIButton::Update() {
    if (!_tweening) {
        return;
    }
    UIWidget* target = Target();
    if (!target) {
        _tweening = false;
        return;
    }
    _elapsed += engine::Time::deltaTime;
    // With a duration of 0.2 and 0.05 elapsed, t is 0.25. A long frame is clamped to 1, which
    // lands exactly on the goal and ends the tween.
    const float t = std::clamp(_elapsed / duration, 0.0f, 1.0f);
    target->SetColor(engine::Color::Lerp(_from, _to, t));
    _tweening = t < 1.0f;
}

void UIButton::SetIsEnabled(bool enabled) {
    if (enabled == _enabled) {
        return;
    }
    _enabled = enabled;
    TweenTo(enabled ? _defaultColor : disabledColor);
}

void UIButton::SetButtonText(const std::string& text, int style) {
    engine::Transform* transform = GetTransform();
    UILabel* label = nullptr;
    if (engine::Transform* child = transform->Find("label")) {
        label = child->GetSceneObject()->GetComponent<UILabel>();
    }
    if (!label) {
        label = GetSceneObject()->GetComponentInChildren<UILabel>(true);
    }
    if (label) {
        label->SetText(text);
    }
    if (style == 1) {
        for (UILabel* other : GetSceneObject()->GetComponentsInChildren<UILabel>(true)) {
            if (other->Name() == "label_display") {
                other->SetText(text);
            }
        }
    }
}

void UIButton::OnPress(bool down) {
    if (!_enabled) {
        return;
    }
    _pressed = down;
    TweenTo(down ? pressed : _defaultColor);
}

void UIButton::OnHover(bool over) {
    // The pressed colour holds while the button is down, whatever hover events arrive.
    if (_enabled && !_pressed) {
        TweenTo(over ? hover : _defaultColor);
    }
}

void UIButton::OnClick() {
    if (!_enabled || !IsActiveAndEnabled()) {
        return;
    }
    for (UIPlaySound* sound : GetSceneObject()->GetComponents<UIPlaySound>()) {
        sound->Play(UIPlaySound::Trigger::OnClick);
    }
    // Saved and put back, so a handler that clicks another button finds its own button current
    // again afterwards.
    UIButton* previous = gCurrent;
    gCurrent = this;
    onClick.Execute();
    gCurrent = previous;
}

void UIButton::RemapReferences(const engine::CloneMap& map) {
    tweenTarget = map.Remap(tweenTarget);
}

}  // namespace orv::toolkit
