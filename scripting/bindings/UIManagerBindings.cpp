// The framework's windows for the scripts.

#include "scripting/bind/LuaRef.h"
#include "scripting/bindings/Bindings.h"
#include "ui/windows/UIAccountBanned.h"
#include "ui/windows/UIAlert.h"
#include "ui/windows/UILoading.h"
#include "ui/windows/UIManager.h"
#include "ui/windows/UISplash.h"
#include "ui/windows/UIUpdateAnnounce.h"

namespace orv {

// The aliases keep the lambda signatures short; S is a constant string reference. The lambdas have
// two jobs: their parameter lists select one overload where a C++ name has several, and the
// declared UIBase* result gives the registry one return type for all Show functions, whatever
// window pointer the C++ function returns.
void BindUIManager(bind::Registry& registry) {
    using S = const std::string&;
    using Answer = UIManager::AnswerCallback;
    using Done = UIManager::Callback;
    using Text = UIManager::TextCallback;
    // Bound here because the Show functions and scripts meet in this type: a window returned by
    // one of them can be closed through its own Close.
    registry.Class<UIBase>("UIBase", "A framework window, registered by its UIName.")
        .Property("UIName", &UIBase::UIName, "The name it is registered under.")
        .Method("Close", &UIBase::Close, "Closes (unregisters and destroys) the window.");
    // Windows are addressed by the name they are registered under. Close here takes that name,
    // while Close of UIBase acts on the window it is called on.
    registry.StaticClass("UIManager", "The framework's own windows, from LoadingRes/UI/ templates.")
        .Static(
            "ShowSplash", [](Done done) -> UIBase* { return UIManager::ShowSplash(done); },
            "Shows the splash; calls back a frame later.")
        .Static(
            "ShowKoInform", [](Done done) -> UIBase* { return UIManager::ShowKoInform(done); },
            "Shows the Korean notice; calls back after 3 seconds.")
        .Static(
            "ShowLoading", []() -> UIBase* { return UIManager::ShowLoading(); },
            "Shows the loading window.")
        .Static(
            "ShowConfirmAlert",
            [](S title, S message, S yes, bool showClose, Answer answer, Done close) -> UIBase* {
                // Takes six arguments, with the button's text before the showClose flag and the
                // answer callback before the close callback.
                return UIManager::ShowConfirmAlert(title, message, yes, showClose, answer, close);
            },
            "An alert with one button; answer(yes), close().")
        .Static(
            "ShowAlert",
            [](S title, S message, S yes, S no, bool showClose, Answer answer,
               Done close) -> UIBase* {
                // The text of the second button sits between yes and showClose, so a call written
                // for ShowConfirmAlert has to gain an argument in the middle, not at the end.
                return UIManager::ShowAlert(title, message, yes, no, showClose, answer, close);
            },
            "An alert with two buttons; answer(yes), close().")
        .Static(
            "ShowBanned",
            [](S title, S message, S message2, S info, S yes, S no, Answer answer) -> UIBase* {
                // Six strings come first and share one type, so a swapped pair is not noticed by
                // type checks. There is no close callback, just the answer.
                return UIManager::ShowBanned(title, message, message2, info, yes, no, answer);
            },
            "The account-banned notice with its countdown; answer(yes).")
        .Static(
            "ShowUpdateAnnounce",
            [](S title, S message, S banner, S button, Done done) -> UIBase* {
                return UIManager::ShowUpdateAnnounce(title, message, banner, button, done);
            },
            "The new-version announcement with a banner image.")
        .Static(
            "ShowAutoRepair",
            [](S title, S message, S urls, bool inGame, bool showClose, Text result,
               Done close) -> UIBase* {
                // The shorter form has seven arguments, and its fifth is the showClose flag.
                return UIManager::ShowAutoRepair(title, message, urls, inGame, showClose, result,
                                                 close);
            },
            "Network diagnosis; result(answer), close().")
        .Static(
            "ShowAutoRepair",
            [](S title, S message, S urls, bool inGame, S playerID, S logPath, bool showClose,
               Text result, Done close) -> UIBase* {
                // The longer form has nine arguments: playerID and logPath come in between, so the
                // fifth is a string here and showClose moves to seventh place. Count and types
                // both tell the two forms apart.
                return UIManager::ShowAutoRepair(title, message, urls, inGame, playerID, logPath,
                                                 showClose, result, close);
            },
            "Network diagnosis, then a log upload; result(uploadAnswer), close().")
        .Static(
            "ShowAutoRepairRes",
            [](S title, S message, S r1, S r2, S r3, S r4, S r5, S message2, S message3, S yes,
               Done done) -> UIBase* {
                // Ten strings precede the callback. The five values r1 to r5 stand between message
                // and message2, so the three message texts are not next to each other in a call.
                return UIManager::ShowAutoRepairRes(title, message, r1, r2, r3, r4, r5, message2,
                                                    message3, yes, done);
            },
            "The repair's result window.")
        .Static("GetUIComponent", &UIManager::GetUIComponent, "The open window of a name, or nil.")
        .Static("Close", &UIManager::Close, "Closes the window of a name.")
        .Static("CloseAll", &UIManager::CloseAll, "Closes every framework window.")
        .Static("IsOpen", &UIManager::IsOpen, "Whether the window of a name is open.")
        .Static("SetLoadingVersion", &UIManager::SetLoadingVersion,
                "The loading window's version text.")
        .Static("SetLoadingMessage", &UIManager::SetLoadingMessage, "The loading window's message.")
        .Static("SetLoadingConfigMessage", &UIManager::SetLoadingConfigMessage,
                "The loading window's configuration text.")
        .Static(
            "SetLoadingProgress", [](S text) { UIManager::SetLoadingProgress(text); },
            "The loading window's progress text.")
        .Static(
            "SetLoadingProgress",
            [](float progress, bool notify) { UIManager::SetLoadingProgress(progress, notify); },
            "Sets the loading bar to progress 0..1 at once.")
        .Static(
            "SetLoadingProgress",
            [](float progress, float step, bool notify) {
                // Three entries share this name: one string sets the text, a number and a flag set
                // the bar at once, and a second number makes it move. At a step of 0.3, going from
                // 0.2 to 0.8 takes 0.6 / 0.3 = 2 seconds.
                UIManager::SetLoadingProgress(progress, step, notify);
            },
            "Moves the loading bar towards progress by step per second.")
        .Static("SetLoadingEffectActive", &UIManager::SetLoadingEffectActive,
                "Shows or hides the bar's border effect.")
        .Static("SetLoadingMuteText", &UIManager::SetLoadingMuteText,
                "The mute button's text while sound is on.");
}

}  // namespace orv
