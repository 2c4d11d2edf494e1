/*
 * Wraps a panel's transform position and clip offset in static calls that take and give plain
 * floats, with one getter for each axis, so that callers need no vector type.
 */
#include "ui/layout/UIPanelExt.h"

#include "engine/scene/Transform.h"
#include "toolkit/UIPanel.h"

namespace orv::ui {

void UIPanelExt::SetLocalPosition(toolkit::UIPanel* panel, float x, float y, float z) {
    if (panel) {
        panel->GetTransform()->SetLocalPosition({x, y, z});
    }
}

void UIPanelExt::SetClipOffset(toolkit::UIPanel* panel, float x, float y) {
    if (panel) {
        panel->SetClipOffset({x, y});
    }
}

float UIPanelExt::GetClipOffsetX(const toolkit::UIPanel* panel) {
    return panel ? panel->clipOffset().x : 0.0f;
}

float UIPanelExt::GetClipOffsetY(const toolkit::UIPanel* panel) {
    return panel ? panel->clipOffset().y : 0.0f;
}

}  // namespace orv::ui
