/*
 * Once, at start, sizes a widget to cover the screen while keeping its aspect ratio, measured in
 * units where the screen is the UI root's manualWidth wide.
 */
#include "ui/layout/ResizeToFullScreen.h"

#include "engine/Screen.h"
#include "engine/scene/SceneObject.h"
#include "toolkit/UIRoot.h"

namespace orv::ui {

void ResizeToFullScreen::Start() {
    if (!widget) {
        widget = GetSceneObject()->GetComponent<toolkit::UIWidget>();
    }
    toolkit::UIWidget* w = widget.Get();
    engine::SceneObject* uiObject = engine::SceneObject::FindWithTag("Ui");
    const toolkit::UIRoot* root = uiObject ? uiObject->GetComponent<toolkit::UIRoot>() : nullptr;
    const float sw = static_cast<float>(engine::Screen::width);
    const float sh = static_cast<float>(engine::Screen::height);
    // A widget or screen without size has no aspect ratio to keep.
    if (!w || !root || w->width() <= 0 || w->height() <= 0 || sw <= 0 || sh <= 0) {
        return;
    }
    const float manual = static_cast<float>(root->manualWidth);
    const float k = static_cast<float>(w->height()) / static_cast<float>(w->width());
    // A screen flatter than the widget is filled by width, otherwise by height, and the other side
    // overhangs. With manualWidth 1000 and a 200x100 widget, a 1000x400 screen gives 1000x500 and
    // a 1000x800 screen gives 1600x800.
    if (sh / sw < k) {
        w->SetDimensions(static_cast<int>(manual), static_cast<int>(k * manual));
    } else {
        const int h = static_cast<int>(sh * (manual / sw));
        w->SetDimensions(static_cast<int>(static_cast<float>(h) / k), h);
    }
}

}  // namespace orv::ui
