/*
 * Publishes the update announcement window with the parts that scripts fill in or listen to.
 */
#include "scripting/bindings/Bindings.h"
#include "ui/windows/UIUpdateAnnounce.h"

namespace orv {

void BindUIUpdateAnnounce(bind::Registry& registry) {
    // The four parts are bound as members under their exact C++ names. Scripts look them up by
    // these strings, so renaming one here breaks the scripts that use it.
    registry.Class<UIUpdateAnnounce>("UIUpdateAnnounce", "The update announcement with its banner.")
        .Property("TitleLabel", &UIUpdateAnnounce::TitleLabel,
                  "Its TitleLabel label (from its template).")
        .Property("MessageLabel", &UIUpdateAnnounce::MessageLabel,
                  "Its MessageLabel label (from its template).")
        .Property("BannerTexture", &UIUpdateAnnounce::BannerTexture,
                  "Its BannerTexture texture widget (from its template).")
        .Property("YesButton", &UIUpdateAnnounce::YesButton,
                  "Its YesButton button (from its template).");
}

}  // namespace orv
