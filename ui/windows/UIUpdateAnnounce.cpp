/*
 * Fills the announcement and repair windows and handles their buttons. The windows that end in a
 * callback share one order: copy the callback out, close the window, then call it, because closing
 * destroys the object that holds the callback. UIAutoRepair also waits for answers from the SDK,
 * so its handlers keep a reference to the window and check that it still exists.
 */
#include "ui/windows/UIUpdateAnnounce.h"

#include "platform/OrvSDK.h"
#include "ui/windows/WindowParts.h"

namespace orv {
namespace {
// One loader serves all announcement windows; it is empty until SetBannerLoader is called.
UIUpdateAnnounce::BannerLoader& Loader() {
    static UIUpdateAnnounce::BannerLoader loader;
    return loader;
}

template <class F>
void CloseThen(UIBase& window, const F& callback) {
    // The argument refers to a member of the window, which Close destroys, so the copy is what can
    // still be called afterwards.
    auto call = callback;
    window.Close();
    if (call) {
        call();
    }
}
}  // namespace

void UIUpdateAnnounce::SetBannerLoader(BannerLoader loader) {
    Loader() = std::move(loader);
}

void UIUpdateAnnounce::Init(const std::string& title, const std::string& message,
                            const std::string& banner, const std::string& buttonText,
                            std::function<void()> callback) {
    windows::SetText(TitleLabel, title);
    windows::SetText(MessageLabel, message);
    if (BannerTexture && Loader()) {
        Loader()(BannerTexture.Get(), banner);
    }
    windows::SetButtonText(YesButton, buttonText);
    _callback = std::move(callback);
}

void UIUpdateAnnounce::OnClick(engine::SceneObject* button) {
    if (button && button->Name() == "btn_yes") {
        CloseThen(*this, _callback);
    }
}

void UIAutoRepair::Init(const std::string& title, const std::string& message,
                        const std::string& urls, bool inGame, const Upload* upload, bool showClose,
                        std::function<void(const std::string&)> result,
                        std::function<void()> close) {
    windows::SetText(TitleLabel, title);
    windows::SetText(MessageLabel, message);
    windows::SetShown(CloseButton, showClose);
    _result = std::move(result);
    _close = std::move(close);
    OrvSDK* sdk = OrvSDK::Instance();
    if (!sdk) {
        return;
    }
    engine::Ref<UIAutoRepair> self(this);
    if (!upload) {
        // The user may close the window before the answer comes; self is then empty and the answer
        // is dropped.
        sdk->GetPingRes2(20, urls, inGame, [self](const std::string& answer) {
            if (UIAutoRepair* window = self.Get()) {
                window->Finish(answer);
            }
        });
        return;
    }
    // The pointer leads to the caller's local, which is gone by the time the answer arrives, so
    // the data is captured by value.
    const Upload copy = *upload;
    // The diagnosis itself is not used here; its arrival only starts the upload. A window closed
    // in the meantime stops the chain before anything is uploaded.
    sdk->GetPingRes2(20, urls, inGame, [self, copy](const std::string&) {
        OrvSDK* bridge = OrvSDK::Instance();
        if (!self.Get() || !bridge) {
            return;
        }
        bridge->UpLoadGameLogFile2(21, copy.playerID, copy.logPath,
                                   [self](const std::string& answer) {
                                       if (UIAutoRepair* window = self.Get()) {
                                           window->Finish(answer);
                                       }
                                   });
    });
}

// After Close this object must not be touched; only the local copy and the argument are used.
void UIAutoRepair::Finish(const std::string& answer) {
    auto result = _result;
    Close();
    if (result) {
        result(answer);
    }
}

// Closing by hand runs the close callback and never the result callback. The window goes before
// the ping is cancelled, so an answer that still arrives finds no window to finish.
void UIAutoRepair::OnClickClose() {
    auto close = _close;
    Close();
    if (OrvSDK* sdk = OrvSDK::Instance()) {
        sdk->CancelPing();
    }
    if (close) {
        close();
    }
}

void UIAutoRepairRes::Init(const std::string& title, const std::string& message,
                           const std::vector<std::string>& results, const std::string& message2,
                           const std::string& message3, const std::string& yesText,
                           std::function<void()> callback) {
    windows::SetText(TitleLabel, title);
    windows::SetText(MessageLabel, message);
    windows::SetText(MessageLabel2, message2);
    windows::SetText(MessageLabel3, message3);
    // The order has to match the results passed by UIManager::ShowAutoRepairRes.
    const engine::Ref<toolkit::UILabel>* labels[] = {
        &PlayerNameLabel, &CastleLevelLabel, &PlayerIDLabel, &PlayerLevelLabel, &KingdomIDLabel};
    // Stops at the shorter of the two lists: three results fill the first three labels and leave
    // the other two as they were, and a sixth result would be ignored.
    for (std::size_t i = 0; i < 5 && i < results.size(); ++i) {
        windows::SetText(*labels[i], results[i]);
    }
    windows::SetButtonText(YesButton, yesText);
    _callback = std::move(callback);
}

void UIAutoRepairRes::OnClick(engine::SceneObject* button) {
    if (button && button->Name() == "btn_yes") {
        CloseThen(*this, _callback);
    }
}

// Only the widget references are remapped; the callback is set by Init after the window has been
// created.
void UIUpdateAnnounce::RemapReferences(const engine::CloneMap& map) {
    TitleLabel = map.Remap(TitleLabel);
    MessageLabel = map.Remap(MessageLabel);
    BannerTexture = map.Remap(BannerTexture);
    YesButton = map.Remap(YesButton);
}

void UIAutoRepair::RemapReferences(const engine::CloneMap& map) {
    TitleLabel = map.Remap(TitleLabel);
    MessageLabel = map.Remap(MessageLabel);
    CloseButton = map.Remap(CloseButton);
}

void UIAutoRepairRes::RemapReferences(const engine::CloneMap& map) {
    TitleLabel = map.Remap(TitleLabel);
    MessageLabel = map.Remap(MessageLabel);
    MessageLabel2 = map.Remap(MessageLabel2);
    MessageLabel3 = map.Remap(MessageLabel3);
    PlayerNameLabel = map.Remap(PlayerNameLabel);
    CastleLevelLabel = map.Remap(CastleLevelLabel);
    PlayerIDLabel = map.Remap(PlayerIDLabel);
    PlayerLevelLabel = map.Remap(PlayerLevelLabel);
    KingdomIDLabel = map.Remap(KingdomIDLabel);
    YesButton = map.Remap(YesButton);
}

}  // namespace orv
