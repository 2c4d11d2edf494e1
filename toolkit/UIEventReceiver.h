#pragma once
// Components that take the input camera's touch events on the object that
// was hit (buttons, sliders, input fields, drag handles). A drag goes to the
// nearest object, from the hit one upwards, that has a receiver taking drags.

#include "engine/math/Vector2.h"
#include "engine/scene/Behaviour.h"

namespace orv::toolkit {

class UIEventReceiver : public engine::Behaviour {
    ORV_TYPE(UIEventReceiver, engine::Behaviour)
public:
    virtual void OnPress(bool pressed) { (void)pressed; }
    virtual void OnClick() {}
    virtual void OnHover(bool over) { (void)over; }
    virtual void OnSelect(bool selected) { (void)selected; }
    // Drags, with the touch's screen position and movement in pixels.
    virtual bool TakesDrag() const { return false; }
    virtual void OnDragStart(const engine::Vector2& screenPosition) { (void)screenPosition; }
    virtual void OnDrag(const engine::Vector2& screenPosition, const engine::Vector2& delta) {
        (void)screenPosition;
        (void)delta;
    }
    virtual void OnDragEnd() {}
};

}  // namespace orv::toolkit
