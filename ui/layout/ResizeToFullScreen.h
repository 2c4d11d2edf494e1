#pragma once
// Sizes a widget at first activation so that it covers the screen at the UI
// root's scale while keeping its aspect ratio (a background picture).

#include "engine/scene/Behaviour.h"
#include "toolkit/UIWidget.h"

namespace orv::ui {

class ResizeToFullScreen : public engine::Behaviour {
    ORV_TYPE(ResizeToFullScreen, engine::Behaviour)
public:
    // The widget to size; empty takes the widget on this object.
    engine::Ref<toolkit::UIWidget> widget;

protected:
    void Start() override;
};

}  // namespace orv::ui
