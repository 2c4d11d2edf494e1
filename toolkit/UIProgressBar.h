#pragma once
// A bar showing a value 0..1 through its foreground widget: a filled sprite
// takes the value as its fill amount, any other widget is sized to that part
// of the full width (or height) it had at start. Changing the value with
// notify raises onChange. A thumb, when set, rides on the bar's end.

#include "toolkit/EventList.h"
#include "toolkit/UIEventReceiver.h"
#include "toolkit/UIWidget.h"

namespace orv::toolkit {

enum class BarDirection { LeftToRight = 0, RightToLeft = 1, BottomToTop = 2, TopToBottom = 3 };

class UIProgressBar : public UIEventReceiver {
    ORV_TYPE(UIProgressBar, UIEventReceiver)
public:
    engine::Ref<UIWidget> foregroundWidget;
    engine::Ref<UIWidget> backgroundWidget;
    engine::Ref<engine::Transform> thumb;
    BarDirection fillDirection = BarDirection::LeftToRight;
    // Values snap to this many steps when above 1.
    int numberOfSteps = 0;
    EventList onChange;

    float value() const { return _value; }
    // Sets the value and raises onChange.
    void SetValue(float value) { Set(value, true); }
    void Set(float value, bool notify);
    // Redraws the foreground and thumb for the value.
    void ForceUpdate();

    // The bar currently raising onChange, or null.
    static UIProgressBar* current();

protected:
    void RemapReferences(const engine::CloneMap& map) override;
    void Start() override;
    bool IsHorizontal() const {
        return fillDirection == BarDirection::LeftToRight ||
               fillDirection == BarDirection::RightToLeft;
    }
    bool IsInverted() const {
        return fillDirection == BarDirection::RightToLeft ||
               fillDirection == BarDirection::TopToBottom;
    }

    float _value = 1.0f;

private:
    int _fullSize = -1;
    bool _started = false;
};

}  // namespace orv::toolkit
