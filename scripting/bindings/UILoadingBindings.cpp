/*
 * Gives scripts the widgets of the loading window: labels, mute button with its two textures,
 * progress bar and effect objects. They are bound member by member under their C++ names. For the
 * usual updates scripts can instead call the SetLoading functions of UIManager, which need no
 * reference to the window.
 */
#include "scripting/bindings/Bindings.h"
#include "ui/windows/UILoading.h"

namespace orv {

void BindUILoading(bind::Registry& registry) {
    // Abbreviated names such as MuteBtn are part of what scripts see and have to match the scripts
    // exactly. MuteTexture and UnMuteTexture are two members, so a change to one does not touch
    // the other.
    registry
        .Class<UILoading>("UILoading",
                          "The loading window: version, message, progress bar and mute button.")
        .Property("VersionLabel", &UILoading::VersionLabel,
                  "Its VersionLabel label (from its template).")
        .Property("MessageLabel", &UILoading::MessageLabel,
                  "Its MessageLabel label (from its template).")
        .Property("ProgressLabel", &UILoading::ProgressLabel,
                  "Its ProgressLabel label (from its template).")
        .Property("ConfigLabel", &UILoading::ConfigLabel,
                  "Its ConfigLabel label (from its template).")
        .Property("MuteBtn", &UILoading::MuteBtn, "Its MuteBtn button (from its template).")
        .Property("MuteTexture", &UILoading::MuteTexture,
                  "Its MuteTexture texture (from its template).")
        .Property("UnMuteTexture", &UILoading::UnMuteTexture,
                  "Its UnMuteTexture texture (from its template).")
        .Property("ProgressSlider", &UILoading::ProgressSlider,
                  "Its ProgressSlider progress bar (from its template).")
        .Property("ProgressEffectTrans", &UILoading::ProgressEffectTrans,
                  "Its ProgressEffectTrans transform (from its template).")
        .Property("ProgressBorderEffectTrans", &UILoading::ProgressBorderEffectTrans,
                  "Its ProgressBorderEffectTrans object (from its template).");
}

}  // namespace orv
