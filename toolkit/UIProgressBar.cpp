/*
 * Keeps a value from 0 to 1 and shows it by resizing the foreground widget, or by its fill amount
 * if it is a filled sprite, and by moving the thumb along the same extent. Set stores the value at
 * once, but draws and notifies only after Start; both draw through ForceUpdate. While onChange
 * runs, current() gives the bar that raised it.
 */
#include "toolkit/UIProgressBar.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/Transform.h"
#include "toolkit/UISprite.h"

namespace orv::toolkit {
namespace {
UIProgressBar* gCurrent = nullptr;
}

UIProgressBar* UIProgressBar::current() {
    return gCurrent;
}

void UIProgressBar::Set(float value, bool notify) {
    value = std::clamp(value, 0.0f, 1.0f);
    // The steps include both ends, so 5 steps leave 4 intervals: 0.3 becomes round(1.2) / 4 =
    // 0.25.
    if (numberOfSteps > 1) {
        const float steps = static_cast<float>(numberOfSteps - 1);
        value = std::round(value * steps) / steps;
    }
    const bool changed = value != _value;
    _value = value;
    // Before Start (a template being built) the widgets may not have their
    // sizes yet: the value is drawn when the bar starts.
    if (!changed || !_started) {
        return;
    }
    ForceUpdate();
    if (notify) {
        // A handler may set another bar, so the outer bar is put back afterwards.
        UIProgressBar* previous = gCurrent;
        gCurrent = this;
        onChange.Execute();
        gCurrent = previous;
    }
}

void UIProgressBar::Start() {
    _started = true;
    ForceUpdate();
}

void UIProgressBar::ForceUpdate() {
    UIWidget* foreground = foregroundWidget.Get();
    if (!foreground) {
        return;
    }
    auto* sprite = foreground->IsA<UISprite>() ? static_cast<UISprite*>(foreground) : nullptr;
    if (sprite && sprite->type() == SpriteType::Filled) {
        sprite->SetFillDirection(IsHorizontal() ? FillDirection::Horizontal
                                                : FillDirection::Vertical);
        sprite->SetInvert(IsInverted());
        sprite->SetFillAmount(_value);
    } else {
        // Measured once, while negative, because later the widget holds the scaled size. A full
        // 200 at 0.25 becomes 50, and measuring again would take 50 as full.
        if (_fullSize < 0) {
            _fullSize = IsHorizontal() ? foreground->width() : foreground->height();
        }
        const int size = static_cast<int>(std::lround(_fullSize * _value));
        if (IsHorizontal()) {
            foreground->SetWidth(size);
        } else {
            foreground->SetHeight(size);
        }
    }
    if (engine::Transform* knob = thumb.Get()) {
        // Along the foreground's full extent, in its parent's space.
        const engine::Rect rect = foreground->LocalRect();
        // A filled sprite keeps its size and leaves _fullSize unmeasured here, so its rectangle
        // gives the extent.
        const float full = _fullSize > 0 ? static_cast<float>(_fullSize)
                                         : (IsHorizontal() ? rect.width : rect.height);
        const float t = IsInverted() ? 1.0f - _value : _value;
        const engine::Vector3 origin = foreground->GetTransform()->LocalPosition();
        engine::Vector3 position = knob->LocalPosition();
        if (IsHorizontal()) {
            position.x = origin.x + rect.xMin() + full * t;
        } else {
            position.y = origin.y + rect.yMin() + full * t;
        }
        knob->SetLocalPosition(position);
    }
}

void UIProgressBar::RemapReferences(const engine::CloneMap& map) {
    foregroundWidget = map.Remap(foregroundWidget);
    backgroundWidget = map.Remap(backgroundWidget);
    thumb = map.Remap(thumb);
}

}  // namespace orv::toolkit
