/*
 * Offers static calls to show, look up and close windows and to update the loading window. A Show
 * call returns the window, or null if it could not be made. The pointer belongs to the scene and
 * not to the caller: it goes stale once the window closes, so code that acts later should look the
 * window up again by name. All state is shared, with one window for each name.
 */
#pragma once
// The framework's windows: each is the built-in template "LoadingRes/UI/" +
// its name, instantiated under the loading UI root, registered by name and
// destroyed when closed. A Show call for a window that is open initialises
// it again. Main thread only.

#include <functional>
#include <map>
#include <string>

#include "engine/Object.h"
#include "ui/windows/UIBase.h"

namespace orv::toolkit {
class UIRoot;
}

namespace orv {

// Forward declarations are enough for the pointers returned here. Code that uses a window's
// members needs the full class: UIKoInform is defined in UISplash.h, both repair windows in
// UIUpdateAnnounce.h.
class UISplash;
class UIKoInform;
class UILoading;
class UIAlert;
class UIAccountBanned;
class UIUpdateAnnounce;
class UIAutoRepair;
class UIAutoRepairRes;

class UIManager {
public:
    using Callback = std::function<void()>;
    using AnswerCallback = std::function<void(bool yes)>;
    using TextCallback = std::function<void(const std::string& text)>;

    // Where windows go (the shell installs the loading UI root). Without one
    // windows cannot be shown.
    static void SetRootProvider(std::function<toolkit::UIRoot*()> provider);

    // This window and the next close themselves after the callback, so the returned pointer is
    // short-lived.
    static UISplash* ShowSplash(Callback callback);
    static UIKoInform* ShowKoInform(Callback callback);
    static UILoading* ShowLoading();
    // Shares one window with ShowAlert; the later call replaces what the earlier one set up.
    static UIAlert* ShowConfirmAlert(const std::string& title, const std::string& message,
                                     const std::string& yesText, bool showClose,
                                     AnswerCallback answer, Callback close);
    static UIAlert* ShowAlert(const std::string& title, const std::string& message,
                              const std::string& yesText, const std::string& noText, bool showClose,
                              AnswerCallback answer, Callback close);
    static UIAccountBanned* ShowBanned(const std::string& title, const std::string& message,
                                       const std::string& message2, const std::string& info,
                                       const std::string& yesText, const std::string& noText,
                                       AnswerCallback callback);
    static UIUpdateAnnounce* ShowUpdateAnnounce(const std::string& title,
                                                const std::string& message,
                                                const std::string& banner,
                                                const std::string& buttonText, Callback callback);
    static UIAutoRepair* ShowAutoRepair(const std::string& title, const std::string& message,
                                        const std::string& urls, bool inGame, bool showClose,
                                        TextCallback result, Callback close);
    // Unlike the form above, this one uploads the log at logPath once the diagnosis is in, and
    // result receives the upload's answer instead of the diagnosis.
    static UIAutoRepair* ShowAutoRepair(const std::string& title, const std::string& message,
                                        const std::string& urls, bool inGame,
                                        const std::string& playerID, const std::string& logPath,
                                        bool showClose, TextCallback result, Callback close);
    // The order of autoRes1 to autoRes5 matters, as each goes to a fixed label.
    static UIAutoRepairRes* ShowAutoRepairRes(
        const std::string& title, const std::string& message, const std::string& autoRes1,
        const std::string& autoRes2, const std::string& autoRes3, const std::string& autoRes4,
        const std::string& autoRes5, const std::string& message2, const std::string& message3,
        const std::string& yesText, Callback callback);

    static UIBase* GetUIComponent(const std::string& name);
    // An unknown name is ignored, so closing twice does no harm.
    static void Close(const std::string& name);
    static void CloseAll();
    // Registered and its object still there.
    static bool IsOpen(const std::string& name);

    // The SetLoading calls act on the open window only. Values sent before ShowLoading are not
    // kept for it.
    static void SetLoadingVersion(const std::string& text);
    static void SetLoadingMessage(const std::string& text);
    static void SetLoadingConfigMessage(const std::string& text);
    static void SetLoadingProgress(const std::string& text);
    // Two arguments set the bar at once; three move it over time. With progress 0.5 and step 0.25,
    // a bar at 0 starts towards 0.5 at a quarter of the range per second.
    static void SetLoadingProgress(float progress, bool notify);
    static void SetLoadingProgress(float progress, float step, bool notify);
    static void SetLoadingEffectActive(bool active);
    static void SetLoadingMuteText(const std::string& text);

private:
    // Defined in UIManager.cpp, so it can be instantiated only there.
    template <class T>
    static T* Make(const std::string& name);
    static UIBase* Instantiate(const std::string& name, const engine::Type& type);
    static UILoading* Loading();
};

}  // namespace orv
