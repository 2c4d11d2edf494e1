#pragma once
// An alert with one (type 1) or two (type 2) buttons and an optional close
// button. A click closes the window first, then answers true for "btn_yes"
// and false for anything else.

#include <functional>
#include <string>

#include "engine/scene/SceneObject.h"
#include "toolkit/UILabel.h"
#include "ui/windows/UIBase.h"

namespace orv {

class UIAlert : public UIBase {
    ORV_TYPE(UIAlert, UIBase)
public:
    engine::Ref<toolkit::UILabel> TitleLabel;
    engine::Ref<toolkit::UILabel> MessageLabel;
    engine::Ref<engine::SceneObject> YesButton;
    engine::Ref<engine::SceneObject> NoButton;
    engine::Ref<engine::SceneObject> CloseButton;

    void Init(int type, const std::string& title, const std::string& message,
              const std::string& yesText, const std::string& noText, bool showClose,
              std::function<void(bool)> answer, std::function<void()> close);
    void OnClick(engine::SceneObject* button) override;
    void OnClickClose() override;

private:
    std::function<void(bool)> _answer;
    std::function<void()> _close;

protected:
    void RemapReferences(const engine::CloneMap& map) override;
};

}  // namespace orv
