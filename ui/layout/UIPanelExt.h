#pragma once
// Panel helpers for the scripts.

namespace orv::toolkit {
class UIPanel;
}

namespace orv::ui {

class UIPanelExt {
public:
    // Each does nothing for a null panel (the getters give 0).
    static void SetLocalPosition(toolkit::UIPanel* panel, float x, float y, float z);
    static void SetClipOffset(toolkit::UIPanel* panel, float x, float y);
    static float GetClipOffsetX(const toolkit::UIPanel* panel);
    static float GetClipOffsetY(const toolkit::UIPanel* panel);
};

}  // namespace orv::ui
