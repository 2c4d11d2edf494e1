#include "ui/layout/MyScrollView.h"

#include <algorithm>

#include "engine/scene/Transform.h"
#include "toolkit/UIPanel.h"

namespace orv::ui {

void MyScrollView::MoveRelative(const engine::Vector3& offset) {
    engine::Transform* transform = GetTransform();
    const engine::Vector3 wanted = transform->LocalPosition() + offset;
    // std::clamp needs lo <= hi; a reversed rectangle pins to its min.
    const auto clampAxis = [](float v, float lo, float hi) {
        return std::max(lo, std::min(v, hi));
    };
    const engine::Vector3 position{clampAxis(wanted.x, minXY_.x, maxXY_.x),
                                   clampAxis(wanted.y, minXY_.y, maxXY_.y), 0};
    transform->SetLocalPosition(position);
    if (toolkit::UIPanel* p = panel()) {
        engine::Ref<MyScrollView> self(this);
        p->SetClipOffset({-position.x, -position.y});
        if (!self) {
            return;  // a clip-move handler destroyed it
        }
    }
    UpdateScrollbars();
}

}  // namespace orv::ui
