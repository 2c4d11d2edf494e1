#pragma once
// A new version's announcement with a banner image loaded from resources.
// Only "btn_yes" reacts: the window closes, then the callback runs.

#include <functional>
#include <string>

#include "engine/scene/SceneObject.h"
#include "toolkit/UILabel.h"
#include "toolkit/UITexture.h"
#include "ui/windows/UIBase.h"

namespace orv {

class UIUpdateAnnounce : public UIBase {
    ORV_TYPE(UIUpdateAnnounce, UIBase)
public:
    engine::Ref<toolkit::UILabel> TitleLabel, MessageLabel;
    engine::Ref<toolkit::UITexture> BannerTexture;
    engine::Ref<engine::SceneObject> YesButton;

    void Init(const std::string& title, const std::string& message, const std::string& banner,
              const std::string& buttonText, std::function<void()> callback);
    void OnClick(engine::SceneObject* button) override;
    void RemapReferences(const engine::CloneMap& map) override;

    // Loads the banner onto the texture widget (the resource helpers install
    // it; without one the banner stays empty).
    using BannerLoader = std::function<void(toolkit::UITexture*, const std::string& path)>;
    static void SetBannerLoader(BannerLoader loader);

private:
    std::function<void()> _callback;
};

// Network repair: asks the SDK for its diagnosis (then, in the second form,
// uploads the game log) and hands the answer to the result callback after
// closing the window.
class UIAutoRepair : public UIBase {
    ORV_TYPE(UIAutoRepair, UIBase)
public:
    struct Upload {
        std::string playerID;
        std::string logPath;
    };

    engine::Ref<toolkit::UILabel> TitleLabel, MessageLabel;
    engine::Ref<engine::SceneObject> CloseButton;

    void Init(const std::string& title, const std::string& message, const std::string& urls,
              bool inGame, const Upload* upload, bool showClose,
              std::function<void(const std::string&)> result, std::function<void()> close);
    void OnClickClose() override;
    void RemapReferences(const engine::CloneMap& map) override;

private:
    void Finish(const std::string& answer);

    std::function<void(const std::string&)> _result;
    std::function<void()> _close;
};

// The repair's result: five values and texts; "btn_yes" closes and calls back.
class UIAutoRepairRes : public UIBase {
    ORV_TYPE(UIAutoRepairRes, UIBase)
public:
    engine::Ref<toolkit::UILabel> TitleLabel, MessageLabel, MessageLabel2, MessageLabel3,
        PlayerNameLabel, CastleLevelLabel, PlayerIDLabel, PlayerLevelLabel, KingdomIDLabel;
    engine::Ref<engine::SceneObject> YesButton;

    void Init(const std::string& title, const std::string& message,
              const std::vector<std::string>& results, const std::string& message2,
              const std::string& message3, const std::string& yesText,
              std::function<void()> callback);
    void OnClick(engine::SceneObject* button) override;
    void RemapReferences(const engine::CloneMap& map) override;

private:
    std::function<void()> _callback;
};

}  // namespace orv
