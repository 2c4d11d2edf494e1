/*
 * Shows one or two answer buttons and passes clicks on to the callbacks given to Init(). Both
 * handlers copy their callback before Close(), since closing may destroy the window and its
 * members, and call it only if one was set.
 */
#include "ui/windows/UIAlert.h"

#include "ui/windows/WindowParts.h"

namespace orv {

void UIAlert::Init(int type, const std::string& title, const std::string& message,
                   const std::string& yesText, const std::string& noText, bool showClose,
                   std::function<void(bool)> answer, std::function<void()> close) {
    windows::SetText(TitleLabel, title);
    windows::SetText(MessageLabel, message);
    windows::SetButtonText(YesButton, yesText);
    windows::SetButtonText(NoButton, noText);
    windows::SetShown(CloseButton, showClose);
    _answer = std::move(answer);
    _close = std::move(close);
    windows::SetShown(YesButton, true);
    // Only type 2 shows both buttons, at -225 and 225; any other value centres the yes button.
    // Both branches set its x, so another Init() replaces the earlier layout.
    if (type == 2) {
        windows::SetShown(NoButton, true);
        windows::SetLocalX(YesButton, -225);
        windows::SetLocalX(NoButton, 225);
    } else {
        windows::SetLocalX(YesButton, 0);
        windows::SetShown(NoButton, false);
    }
}

void UIAlert::OnClick(engine::SceneObject* button) {
    const bool yes = button && button->Name() == "btn_yes";
    auto answer = _answer;
    Close();
    if (answer) {
        answer(yes);
    }
}

void UIAlert::OnClickClose() {
    auto close = _close;
    Close();
    if (close) {
        close();
    }
}

void UIAlert::RemapReferences(const engine::CloneMap& map) {
    TitleLabel = map.Remap(TitleLabel);
    MessageLabel = map.Remap(MessageLabel);
    YesButton = map.Remap(YesButton);
    NoButton = map.Remap(NoButton);
    CloseButton = map.Remap(CloseButton);
}

}  // namespace orv
