/*
 * Exposes the labels and the one button of the repair-result window to scripts. Like UIAutoRepair,
 * the class comes in through UIUpdateAnnounce.h. UIManager.ShowAutoRepairRes opens the window and
 * takes its texts; the properties here reach the widgets afterwards.
 */
#include "scripting/bindings/Bindings.h"
#include "ui/windows/UIUpdateAnnounce.h"

namespace orv {

void BindUIAutoRepairRes(bind::Registry& registry) {
    // The three message labels are separate members, bound one by one. The strings are what
    // scripts look up, so they must stay stable even if a C++ member is renamed. There is a
    // YesButton but no NoButton or CloseButton, unlike in the alert's binding.
    registry
        .Class<UIAutoRepairRes>("UIAutoRepairRes",
                                "The automatic-repair result with the player's details.")
        .Property("TitleLabel", &UIAutoRepairRes::TitleLabel,
                  "Its TitleLabel label (from its template).")
        .Property("MessageLabel", &UIAutoRepairRes::MessageLabel,
                  "Its MessageLabel label (from its template).")
        .Property("MessageLabel2", &UIAutoRepairRes::MessageLabel2,
                  "Its MessageLabel2 label (from its template).")
        .Property("MessageLabel3", &UIAutoRepairRes::MessageLabel3,
                  "Its MessageLabel3 label (from its template).")
        .Property("PlayerNameLabel", &UIAutoRepairRes::PlayerNameLabel,
                  "Its PlayerNameLabel label (from its template).")
        .Property("CastleLevelLabel", &UIAutoRepairRes::CastleLevelLabel,
                  "Its CastleLevelLabel label (from its template).")
        .Property("PlayerIDLabel", &UIAutoRepairRes::PlayerIDLabel,
                  "Its PlayerIDLabel label (from its template).")
        .Property("PlayerLevelLabel", &UIAutoRepairRes::PlayerLevelLabel,
                  "Its PlayerLevelLabel label (from its template).")
        .Property("KingdomIDLabel", &UIAutoRepairRes::KingdomIDLabel,
                  "Its KingdomIDLabel label (from its template).")
        .Property("YesButton", &UIAutoRepairRes::YesButton,
                  "Its YesButton button (from its template).");
}

}  // namespace orv
