#pragma once
// A scroll view whose content position stays inside a rectangle: every move
// (drags, momentum, springs) is clamped to minXY_..maxXY_.

#include "engine/math/Vector2.h"
#include "toolkit/UIScrollView.h"

namespace orv::ui {

class MyScrollView : public toolkit::UIScrollView {
    ORV_TYPE(MyScrollView, toolkit::UIScrollView)
public:
    engine::Vector2 minXY_;
    engine::Vector2 maxXY_;

    // Clamps the new position, puts it at z 0 and sets the panel's clip
    // offset to its negation.
    void MoveRelative(const engine::Vector3& offset) override;
};

}  // namespace orv::ui
