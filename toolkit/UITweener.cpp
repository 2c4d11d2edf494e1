/*
 * Moves a factor between 0 and 1 frame by frame and lets the subclass blend its from and to values
 * with it. Play sets the direction and enables the component, Update waits out the delay, advances
 * the factor and applies the style, and Sample clamps before calling OnUpdate. The sign of
 * _amountPerSecond is the direction, shared by Play, ResetToBeginning and the ping-pong turn.
 */
#include "toolkit/UITweener.h"

#include <algorithm>
#include <cmath>

#include "engine/Time.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "toolkit/UIPanel.h"
#include "toolkit/UIWidget.h"

namespace orv::toolkit {

void UITweener::Play(bool forward) {
    // The factor is left alone, so a tween reversed midway runs back from where it stands. A
    // duration of 0.5 gives 2 per second forward and -2 in reverse.
    _amountPerSecond = std::abs(AmountPerSecond()) * (forward ? 1.0f : -1.0f);
    _delayLeft = delay;
    _started = false;
    SetEnabled(true);
}

void UITweener::ResetToBeginning() {
    _started = false;
    _delayLeft = delay;
    _factor = forward() ? 0.0f : 1.0f;
    Sample(_factor, false);
}

void UITweener::Sample(float factor, bool finished) {
    OnUpdate(std::clamp(factor, 0.0f, 1.0f), finished);
}

void UITweener::Start() {
    // Zero means Play has not run yet; a direction chosen before Start is kept.
    if (_amountPerSecond == 0) {
        _amountPerSecond = AmountPerSecond();
        _delayLeft = delay;
    }
}

void UITweener::Update() {
    const float dt = ignoreTimeScale ? engine::Time::unscaledDeltaTime : engine::Time::deltaTime;
    if (!_started) {
        if (_delayLeft > 0) {
            _delayLeft -= dt;
            if (_delayLeft > 0) {
                return;
            }
        }
        _started = true;
        onStart.Execute();
    }
    _factor += _amountPerSecond * dt;
    if (style == TweenStyle::Loop) {
        // Keeps the overshoot so the loop runs evenly: 1.25 becomes 0.25, and -0.25 becomes 0.75.
        if (_factor > 1) {
            _factor -= std::floor(_factor);
        } else if (_factor < 0) {
            _factor += std::ceil(-_factor);
        }
    } else if (style == TweenStyle::PingPong) {
        // Reflects the overshoot and turns round: 1.2 becomes 0.8, now falling.
        if (_factor > 1) {
            _factor = 2 - _factor;
            _amountPerSecond = -_amountPerSecond;
        } else if (_factor < 0) {
            _factor = -_factor;
            _amountPerSecond = -_amountPerSecond;
        }
    }
    // Landing exactly on 0 or 1 does not finish the tween; the next step past the end does.
    const bool finished = style == TweenStyle::Once && (_factor > 1 || _factor < 0);
    if (finished) {
        _factor = std::clamp(_factor, 0.0f, 1.0f);
        Sample(_factor, true);
        // Disabled before onFinished runs, so a handler that calls Play again leaves the tween
        // enabled.
        SetEnabled(false);
        onFinished.Execute();
        return;
    }
    Sample(_factor, false);
}

void TweenPosition::OnUpdate(float factor, bool finished) {
    (void)finished;
    GetTransform()->SetLocalPosition(from + (to - from) * factor);
}

void TweenScale::OnUpdate(float factor, bool finished) {
    (void)finished;
    GetTransform()->SetLocalScale(from + (to - from) * factor);
}

void TweenAlpha::OnUpdate(float factor, bool finished) {
    (void)finished;
    const float alpha = from + (to - from) * factor;
    // The widget wins when the object has both a widget and a panel.
    if (UIWidget* widget = GetSceneObject()->GetComponent<UIWidget>()) {
        widget->SetAlpha(alpha);
    } else if (UIPanel* panel = GetSceneObject()->GetComponent<UIPanel>()) {
        panel->SetAlpha(alpha);
    }
}

}  // namespace orv::toolkit
