/*
 * Offers panel helpers as static functions that take the panel as an argument and coordinates as
 * separate numbers, so a script can move a panel or read one axis of its clip offset without
 * handling a vector.
 */
#include "scripting/bind/ObjectStack.h"
#include "scripting/bindings/Bindings.h"
#include "toolkit/UIPanel.h"
#include "ui/layout/UIPanelExt.h"

namespace orv {

void BindUIPanelExt(bind::Registry& registry) {
    using ui::UIPanelExt;
    registry.StaticClass("UIPanelExt", "Panel helpers.")
        .Static("SetLocalPosition", &UIPanelExt::SetLocalPosition,
                "Sets the panel object's local position (panel, x, y, z).")
        .Static("SetClipOffset", &UIPanelExt::SetClipOffset, "Sets the clip offset (panel, x, y).")
        .Static("GetClipOffsetX", &UIPanelExt::GetClipOffsetX, "The clip offset's x.")
        .Static("GetClipOffsetY", &UIPanelExt::GetClipOffsetY, "The clip offset's y.");
}

}  // namespace orv
