/*
 * Creates, finds and closes windows through one registry that maps a name to a reference. Each
 * Show call goes through Make to Instantiate, which returns the open window of that name or builds
 * one from its template, and then passes the arguments to the window's Init. Closing takes the
 * entry out of the registry first and disposes of the window second. The SetLoading calls look up
 * the loading window each time and do nothing when it is not open.
 */
#include "ui/windows/UIManager.h"

#include <vector>

#include "core/log/OrvLog.h"
#include "engine/Screen.h"
#include "engine/ScriptMade.h"
#include "engine/assets/Resources.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "toolkit/UIPanel.h"
#include "toolkit/UIRoot.h"
#include "toolkit/UITools.h"
#include "ui/windows/DefaultResources.h"
#include "ui/windows/UIAccountBanned.h"
#include "ui/windows/UIAlert.h"
#include "ui/windows/UIAutoRepair.h"
#include "ui/windows/UIAutoRepairRes.h"
#include "ui/windows/UIKoInform.h"
#include "ui/windows/UILoading.h"
#include "ui/windows/UISplash.h"
#include "ui/windows/UIUpdateAnnounce.h"

namespace orv {
namespace {

// An entry can outlive its window's object, so code that uses one checks Ref::Get for null first.
struct Registry {
    std::map<std::string, engine::Ref<UIBase>> windows;
    std::function<toolkit::UIRoot*()> root;
};

// The static is built on the first call, so the registry is ready even for a caller that runs
// during the start-up of other statics.
Registry& TheRegistry() {
    static Registry registry;
    return registry;
}

// Covers the root with 5 pixels to spare on every side: the window's own
// panel clips (and its root widget spans) that rectangle.
void FitToRoot(engine::SceneObject* window, const toolkit::UIRoot& root) {
    const float adjustment = root.pixelSizeAdjustment();
    // The 10 is 5 for each of two sides. A screen 1920 wide with an adjustment of 0.5 gives 960 +
    // 10 = 970.
    const float width = engine::Screen::width * adjustment + 10;
    const float height = engine::Screen::height * adjustment + 10;
    if (auto* panel = window->GetComponent<toolkit::UIPanel>()) {
        panel->baseClipRegion = {0, 0, width, height};
    }
    if (auto* widget = window->GetComponent<toolkit::UIWidget>()) {
        widget->SetDimensions(static_cast<int>(width), static_cast<int>(height));
    }
}

}  // namespace

// The provider is stored, not its result. It is called again for each new window, so a root that
// changes later is picked up by the next window but does not move the ones already open.
void UIManager::SetRootProvider(std::function<toolkit::UIRoot*()> provider) {
    TheRegistry().root = std::move(provider);
}

// Returns the window registered under the name or builds and registers a new one. The result is
// null when the open window is of another type, when the root or the template is missing, or when
// the template lacks the component. The type has to derive from UIBase, because the component
// found is cast without a check.
UIBase* UIManager::Instantiate(const std::string& name, const engine::Type& type) {
    Registry& registry = TheRegistry();
    if (auto it = registry.windows.find(name); it != registry.windows.end()) {
        if (UIBase* open = it->second.Get()) {
            return open->IsA(type) ? open : nullptr;
        }
        // The object was destroyed without going through Close; drop the dead entry and build the
        // window anew.
        registry.windows.erase(it);
    }
    DefaultResources::Register();
    toolkit::UIRoot* root = registry.root ? registry.root() : nullptr;
    auto* prefab = engine::Resources::Load<engine::SceneObject>("LoadingRes/UI/" + name);
    if (!root || !prefab) {
        // One message covers both failures. If the root and the template are both missing, only
        // the root is reported.
        OrvLog::Error("UIManager", "cannot show {0}: {1}", name,
                      root ? "no template" : "no loading UI root");
        return nullptr;
    }
    engine::SceneObject* instance = toolkit::UITools::AddChild(root->GetSceneObject(), prefab);
    if (!instance) {
        return nullptr;
    }
    // Closed by the framework (CloseAll at a restart), not by the script.
    engine::ScriptMade::KeptByFramework(*instance);
    FitToRoot(instance, *root);
    auto* window = static_cast<UIBase*>(instance->GetComponent(type));
    if (!window) {
        OrvLog::Error("UIManager", "template {0} has no {1}", name, type.Name());
        // The copy is not registered yet, so neither Close nor CloseAll could reach it if it
        // stayed under the root.
        engine::Object::DestroyImmediate(instance);
        return nullptr;
    }
    // Set before the caller runs Init: the splash windows copy UIName there to close themselves
    // later, and UIBase::Close looks the window up by it.
    window->UIName = name;
    registry.windows[name] = window;
    return window;
}

// The cast is sound because Instantiate returns either null or a window of the requested type.
template <class T>
T* UIManager::Make(const std::string& name) {
    return static_cast<T*>(Instantiate(name, T::StaticType()));
}

// When the window cannot be made, Init is not reached and the callback is dropped without running;
// the null result is the only sign. The other Show calls behave the same way.
UISplash* UIManager::ShowSplash(Callback callback) {
    UISplash* window = Make<UISplash>("ui_splash");
    if (window) {
        window->Init(std::move(callback));
    }
    return window;
}

UIKoInform* UIManager::ShowKoInform(Callback callback) {
    UIKoInform* window = Make<UIKoInform>("ui_ko_inform");
    if (window) {
        window->Init(std::move(callback));
    }
    return window;
}

UILoading* UIManager::ShowLoading() {
    UILoading* window = Make<UILoading>("ui_loading");
    if (window) {
        window->Init();
    }
    return window;
}

// Uses the same name as ShowAlert, so calling either while an alert is open initialises that one
// window again instead of stacking a second. This form passes 1 and an empty text where ShowAlert
// passes 2 and noText.
UIAlert* UIManager::ShowConfirmAlert(const std::string& title, const std::string& message,
                                     const std::string& yesText, bool showClose,
                                     AnswerCallback answer, Callback close) {
    UIAlert* window = Make<UIAlert>("ui_alert");
    if (window) {
        window->Init(1, title, message, yesText, "", showClose, std::move(answer),
                     std::move(close));
    }
    return window;
}

UIAlert* UIManager::ShowAlert(const std::string& title, const std::string& message,
                              const std::string& yesText, const std::string& noText, bool showClose,
                              AnswerCallback answer, Callback close) {
    UIAlert* window = Make<UIAlert>("ui_alert");
    if (window) {
        window->Init(2, title, message, yesText, noText, showClose, std::move(answer),
                     std::move(close));
    }
    return window;
}

UIAccountBanned* UIManager::ShowBanned(const std::string& title, const std::string& message,
                                       const std::string& message2, const std::string& info,
                                       const std::string& yesText, const std::string& noText,
                                       AnswerCallback callback) {
    UIAccountBanned* window = Make<UIAccountBanned>("ui_account_banned");
    if (window) {
        window->Init(title, message, message2, info, yesText, noText, std::move(callback));
    }
    return window;
}

UIUpdateAnnounce* UIManager::ShowUpdateAnnounce(const std::string& title,
                                                const std::string& message,
                                                const std::string& banner,
                                                const std::string& buttonText, Callback callback) {
    UIUpdateAnnounce* window = Make<UIUpdateAnnounce>("ui_update_announce");
    if (window) {
        window->Init(title, message, banner, buttonText, std::move(callback));
    }
    return window;
}

UIAutoRepair* UIManager::ShowAutoRepair(const std::string& title, const std::string& message,
                                        const std::string& urls, bool inGame, bool showClose,
                                        TextCallback result, Callback close) {
    UIAutoRepair* window = Make<UIAutoRepair>("ui_auto_repair");
    if (window) {
        window->Init(title, message, urls, inGame, nullptr, showClose, std::move(result),
                     std::move(close));
    }
    return window;
}

UIAutoRepair* UIManager::ShowAutoRepair(const std::string& title, const std::string& message,
                                        const std::string& urls, bool inGame,
                                        const std::string& playerID, const std::string& logPath,
                                        bool showClose, TextCallback result, Callback close) {
    UIAutoRepair* window = Make<UIAutoRepair>("ui_auto_repair");
    if (window) {
        // A local is enough here, because Init copies the upload data before it returns and its
        // later answers use that copy.
        const UIAutoRepair::Upload upload{playerID, logPath};
        window->Init(title, message, urls, inGame, &upload, showClose, std::move(result),
                     std::move(close));
    }
    return window;
}

UIAutoRepairRes* UIManager::ShowAutoRepairRes(
    const std::string& title, const std::string& message, const std::string& autoRes1,
    const std::string& autoRes2, const std::string& autoRes3, const std::string& autoRes4,
    const std::string& autoRes5, const std::string& message2, const std::string& message3,
    const std::string& yesText, Callback callback) {
    UIAutoRepairRes* window = Make<UIAutoRepairRes>("ui_auto_repair_res");
    if (window) {
        // The position decides the label: Init assigns these in order to player name, castle
        // level, player ID, player level and kingdom ID.
        window->Init(title, message, {autoRes1, autoRes2, autoRes3, autoRes4, autoRes5}, message2,
                     message3, yesText, std::move(callback));
    }
    return window;
}

// Null for an unknown name and also for an entry whose object is gone. Such an entry stays until
// Instantiate, Close or CloseAll removes it.
UIBase* UIManager::GetUIComponent(const std::string& name) {
    auto& windows = TheRegistry().windows;
    auto it = windows.find(name);
    return it == windows.end() ? nullptr : it->second.Get();
}

void UIManager::Close(const std::string& name) {
    auto& windows = TheRegistry().windows;
    auto it = windows.find(name);
    if (it == windows.end()) {
        return;
    }
    // Copy the reference before erasing, since erase invalidates the iterator. With the entry gone
    // first, code that runs during Dispose and asks for this name no longer finds it.
    engine::Ref<UIBase> window = it->second;
    windows.erase(it);
    if (UIBase* open = window.Get()) {
        open->Dispose();
    }
}

void UIManager::CloseAll() {
    // Works on a map of its own, so a Close or Show call made during a Dispose cannot disturb the
    // loop. A window opened meanwhile goes into the emptied registry and stays open.
    auto windows = std::move(TheRegistry().windows);
    // A moved-from map is valid but its content is unspecified, so it is emptied explicitly.
    TheRegistry().windows.clear();
    for (auto& [name, window] : windows) {
        if (UIBase* open = window.Get()) {
            open->Dispose();
        }
    }
}

bool UIManager::IsOpen(const std::string& name) {
    return GetUIComponent(name) != nullptr;
}

// The registry holds base references, so the type is checked before the cast.
UILoading* UIManager::Loading() {
    UIBase* window = GetUIComponent("ui_loading");
    return window && window->IsA<UILoading>() ? static_cast<UILoading*>(window) : nullptr;
}

void UIManager::SetLoadingVersion(const std::string& text) {
    if (UILoading* loading = Loading()) {
        loading->SetLabel(loading->VersionLabel, text);
    }
}

void UIManager::SetLoadingMessage(const std::string& text) {
    if (UILoading* loading = Loading()) {
        loading->SetLabel(loading->MessageLabel, text);
    }
}

void UIManager::SetLoadingConfigMessage(const std::string& text) {
    if (UILoading* loading = Loading()) {
        loading->SetLabel(loading->ConfigLabel, text);
    }
}

void UIManager::SetLoadingProgress(const std::string& text) {
    if (UILoading* loading = Loading()) {
        loading->SetLabel(loading->ProgressLabel, text);
    }
}

// Moves the bar but leaves the stored target and step alone, so an approach begun earlier by the
// three-argument form goes on from the new position.
void UIManager::SetLoadingProgress(float progress, bool notify) {
    if (UILoading* loading = Loading()) {
        loading->SetBar(progress, notify);
    }
}

void UIManager::SetLoadingProgress(float progress, float step, bool notify) {
    if (UILoading* loading = Loading()) {
        loading->SetTarget(progress, step, notify);
    }
}

void UIManager::SetLoadingEffectActive(bool active) {
    if (UILoading* loading = Loading()) {
        loading->SetEffectActive(active);
    }
}

void UIManager::SetLoadingMuteText(const std::string& text) {
    if (UILoading* loading = Loading()) {
        // Storing the text alone changes nothing on screen; RefreshMute puts it on the button, and
        // only while sound is on.
        loading->MuteText = text;
        loading->RefreshMute();
    }
}

}  // namespace orv
