/*
 * Makes the account-banned window's labels and buttons reachable from scripts. Each property is a
 * direct view of the C++ member of the same name, so a script reads the widget that the window
 * itself holds and then works on that widget. The window is opened elsewhere, through
 * UIManager.ShowBanned, which also takes the texts and the answer callback.
 */
#include "scripting/bindings/Bindings.h"
#include "ui/windows/UIAccountBanned.h"

namespace orv {

void BindUIAccountBanned(bind::Registry& registry) {
    // The script name is a string beside the member pointer, and nothing ties the two together at
    // compile time: after renaming a C++ member, the string has to be kept as it is for existing
    // scripts to go on working. Several labels come in pairs, such as PlayerIDLabel and
    // PlayerIDLabel2, and are separate members, so changing one leaves the other alone.
    registry
        .Class<UIAccountBanned>(
            "UIAccountBanned",
            "The account-banned notice with the player's details and the ban countdown.")
        .Property("TitleLabel", &UIAccountBanned::TitleLabel,
                  "Its TitleLabel label (from its template).")
        .Property("MessageLabel", &UIAccountBanned::MessageLabel,
                  "Its MessageLabel label (from its template).")
        .Property("MessageLabel2", &UIAccountBanned::MessageLabel2,
                  "Its MessageLabel2 label (from its template).")
        .Property("MessageLabel3", &UIAccountBanned::MessageLabel3,
                  "Its MessageLabel3 label (from its template).")
        .Property("PlayerNameLabel", &UIAccountBanned::PlayerNameLabel,
                  "Its PlayerNameLabel label (from its template).")
        .Property("PlayerNameLabel2", &UIAccountBanned::PlayerNameLabel2,
                  "Its PlayerNameLabel2 label (from its template).")
        .Property("PlayerIDLabel", &UIAccountBanned::PlayerIDLabel,
                  "Its PlayerIDLabel label (from its template).")
        .Property("PlayerIDLabel2", &UIAccountBanned::PlayerIDLabel2,
                  "Its PlayerIDLabel2 label (from its template).")
        .Property("KingdomIDLabel", &UIAccountBanned::KingdomIDLabel,
                  "Its KingdomIDLabel label (from its template).")
        .Property("KingdomIDLabel2", &UIAccountBanned::KingdomIDLabel2,
                  "Its KingdomIDLabel2 label (from its template).")
        .Property("PlayerLevelLabel", &UIAccountBanned::PlayerLevelLabel,
                  "Its PlayerLevelLabel label (from its template).")
        .Property("PlayerLevelLabel2", &UIAccountBanned::PlayerLevelLabel2,
                  "Its PlayerLevelLabel2 label (from its template).")
        .Property("BanReasonLabel", &UIAccountBanned::BanReasonLabel,
                  "Its BanReasonLabel label (from its template).")
        .Property("BanReasonLabel2", &UIAccountBanned::BanReasonLabel2,
                  "Its BanReasonLabel2 label (from its template).")
        .Property("YesButton", &UIAccountBanned::YesButton,
                  "Its YesButton button (from its template).")
        .Property("NoButton", &UIAccountBanned::NoButton,
                  "Its NoButton button (from its template).");
}

}  // namespace orv
