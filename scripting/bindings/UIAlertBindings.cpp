/*
 * Gives scripts the widgets of an alert window, bound member by member under their C++ names.
 * UIManager.ShowConfirmAlert and UIManager.ShowAlert open alerts; these properties serve to adjust
 * one that exists, for instance through its title label or close button.
 */
#include "scripting/bindings/Bindings.h"
#include "ui/windows/UIAlert.h"

namespace orv {

void BindUIAlert(bind::Registry& registry) {
    registry
        .Class<UIAlert>("UIAlert", "An alert with one or two buttons and an optional close button.")
        .Property("TitleLabel", &UIAlert::TitleLabel, "Its TitleLabel label (from its template).")
        .Property("MessageLabel", &UIAlert::MessageLabel,
                  "Its MessageLabel label (from its template).")
        .Property("YesButton", &UIAlert::YesButton, "Its YesButton button (from its template).")
        .Property("NoButton", &UIAlert::NoButton, "Its NoButton button (from its template).")
        .Property("CloseButton", &UIAlert::CloseButton,
                  "Its CloseButton button (from its template).");
}

}  // namespace orv
