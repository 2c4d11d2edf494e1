#pragma once
// A progress bar the player drags: a touch on it or a drag along it sets the
// value from where the touch is over the foreground's full extent (with
// notify), and the end of the drag raises onDragFinished.

#include "toolkit/UIProgressBar.h"

namespace orv::engine {
class Camera;
}

namespace orv::toolkit {

class UISlider : public UIProgressBar {
    ORV_TYPE(UISlider, UIProgressBar)
public:
    EventList onDragFinished;

    // The value a screen point gives (through the camera that sees the bar).
    float ValueAt(const engine::Vector2& screenPosition) const;

    void OnPress(bool pressed) override;
    bool TakesDrag() const override { return true; }
    void OnDragStart(const engine::Vector2& screenPosition) override;
    void OnDrag(const engine::Vector2& screenPosition, const engine::Vector2& delta) override;
    void OnDragEnd() override;

private:
    bool _dragged = false;
};

}  // namespace orv::toolkit
