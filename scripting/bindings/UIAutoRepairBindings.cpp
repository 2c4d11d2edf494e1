/*
 * Exposes the three widgets of the automatic-repair window to scripts under their C++ names. The
 * class comes in through UIUpdateAnnounce.h, not a header of its own, and UIManager.ShowAutoRepair
 * opens the window.
 */
#include "scripting/bindings/Bindings.h"
#include "ui/windows/UIUpdateAnnounce.h"

namespace orv {

void BindUIAutoRepair(bind::Registry& registry) {
    registry.Class<UIAutoRepair>("UIAutoRepair", "The automatic-repair window.")
        .Property("TitleLabel", &UIAutoRepair::TitleLabel,
                  "Its TitleLabel label (from its template).")
        .Property("MessageLabel", &UIAutoRepair::MessageLabel,
                  "Its MessageLabel label (from its template).")
        .Property("CloseButton", &UIAutoRepair::CloseButton,
                  "Its CloseButton button (from its template).");
}

}  // namespace orv
