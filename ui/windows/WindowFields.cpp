/*
 * Declares the windows' public members to ComponentFields, each as a name paired with a pointer to
 * the member. The work runs once for the whole process, however often the function is called.
 */
#include "ui/windows/WindowFields.h"

#include <mutex>

#include "engine/assets/ComponentFields.h"
#include "ui/windows/UIAccountBanned.h"
#include "ui/windows/UIAlert.h"
#include "ui/windows/UILoading.h"
#include "ui/windows/UISplash.h"
#include "ui/windows/UIUpdateAnnounce.h"

namespace orv {

// Can be called from several places or threads: call_once lets one caller declare while the others
// wait for it to finish.
void DeclareWindowFields() {
    static std::once_flag declared;
    std::call_once(declared, [] {
        using engine::ComponentFields;
        // Declared once on the base. Even &UILoading::UIName would have the type of a UIBase
        // member, so the derived windows need no line for it.
        ComponentFields::Declare("UIName", &UIBase::UIName);
// The declared name is the member's own spelling: ORV_FIELD(UILoading, MuteBtn) becomes
// Declare("MuteBtn", &UILoading::MuteBtn). Renaming a member therefore changes its declared name
// as well.
#define ORV_FIELD(Class, member) ComponentFields::Declare(#member, &Class::member)
        // Only the public members are listed; the target, step and flags are private running
        // state.
        ORV_FIELD(UILoading, VersionLabel);
        ORV_FIELD(UILoading, MessageLabel);
        ORV_FIELD(UILoading, ProgressLabel);
        ORV_FIELD(UILoading, ConfigLabel);
        ORV_FIELD(UILoading, MuteBtn);
        ORV_FIELD(UILoading, MuteTexture);
        ORV_FIELD(UILoading, UnMuteTexture);
        ORV_FIELD(UILoading, MuteText);
        ORV_FIELD(UILoading, ProgressSlider);
        ORV_FIELD(UILoading, ProgressEffectTrans);
        ORV_FIELD(UILoading, ProgressBorderEffectTrans);
        ORV_FIELD(UIAlert, TitleLabel);
        ORV_FIELD(UIAlert, MessageLabel);
        ORV_FIELD(UIAlert, YesButton);
        ORV_FIELD(UIAlert, NoButton);
        ORV_FIELD(UIAlert, CloseButton);
        ORV_FIELD(UIAccountBanned, TitleLabel);
        ORV_FIELD(UIAccountBanned, MessageLabel);
        ORV_FIELD(UIAccountBanned, MessageLabel2);
        ORV_FIELD(UIAccountBanned, MessageLabel3);
        ORV_FIELD(UIAccountBanned, PlayerNameLabel);
        ORV_FIELD(UIAccountBanned, PlayerNameLabel2);
        ORV_FIELD(UIAccountBanned, PlayerIDLabel);
        ORV_FIELD(UIAccountBanned, PlayerIDLabel2);
        ORV_FIELD(UIAccountBanned, KingdomIDLabel);
        ORV_FIELD(UIAccountBanned, KingdomIDLabel2);
        ORV_FIELD(UIAccountBanned, PlayerLevelLabel);
        ORV_FIELD(UIAccountBanned, PlayerLevelLabel2);
        ORV_FIELD(UIAccountBanned, BanReasonLabel);
        ORV_FIELD(UIAccountBanned, BanReasonLabel2);
        ORV_FIELD(UIAccountBanned, YesButton);
        ORV_FIELD(UIAccountBanned, NoButton);
        // TitleLabel and others recur across windows; the class inside the member pointer tells
        // them apart.
        ORV_FIELD(UIUpdateAnnounce, TitleLabel);
        ORV_FIELD(UIUpdateAnnounce, MessageLabel);
        ORV_FIELD(UIUpdateAnnounce, BannerTexture);
        ORV_FIELD(UIUpdateAnnounce, YesButton);
        ORV_FIELD(UIAutoRepair, TitleLabel);
        ORV_FIELD(UIAutoRepair, MessageLabel);
        ORV_FIELD(UIAutoRepair, CloseButton);
        ORV_FIELD(UIAutoRepairRes, TitleLabel);
        ORV_FIELD(UIAutoRepairRes, MessageLabel);
        ORV_FIELD(UIAutoRepairRes, MessageLabel2);
        ORV_FIELD(UIAutoRepairRes, MessageLabel3);
        ORV_FIELD(UIAutoRepairRes, PlayerNameLabel);
        ORV_FIELD(UIAutoRepairRes, CastleLevelLabel);
        ORV_FIELD(UIAutoRepairRes, PlayerIDLabel);
        ORV_FIELD(UIAutoRepairRes, PlayerLevelLabel);
        ORV_FIELD(UIAutoRepairRes, KingdomIDLabel);
        ORV_FIELD(UIAutoRepairRes, YesButton);
#undef ORV_FIELD
    });
}

}  // namespace orv
