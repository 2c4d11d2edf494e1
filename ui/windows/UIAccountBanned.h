#pragma once
// The account-banned notice: captions and values from the info JSON, and a
// countdown of the remaining ban time in MessageLabel3 (each second of game
// time) or "ban_forever" for a permanent ban. Malformed info counts as an
// empty object.

#include <functional>
#include <string>

#include "engine/scene/SceneObject.h"
#include "toolkit/UILabel.h"
#include "ui/windows/UIBase.h"

namespace orv {

class UIAccountBanned : public UIBase {
    ORV_TYPE(UIAccountBanned, UIBase)
public:
    engine::Ref<toolkit::UILabel> TitleLabel, MessageLabel, MessageLabel2, MessageLabel3;
    engine::Ref<toolkit::UILabel> PlayerNameLabel, PlayerNameLabel2, PlayerIDLabel, PlayerIDLabel2,
        KingdomIDLabel, KingdomIDLabel2, PlayerLevelLabel, PlayerLevelLabel2, BanReasonLabel,
        BanReasonLabel2;
    engine::Ref<engine::SceneObject> YesButton, NoButton;

    void Init(const std::string& title, const std::string& message, const std::string& message2,
              const std::string& info, const std::string& yesText, const std::string& noText,
              std::function<void(bool)> callback);
    void OnClick(engine::SceneObject* button) override;

    int remainingSeconds() const { return _remaining; }
    // 59 -> "00:00:59", 90061 -> "1d:01:01:01".
    static std::string TimeText(int seconds);

protected:
    void RemapReferences(const engine::CloneMap& map) override;
    void OnEnable() override;

private:
    engine::Routine Countdown();

    int _remaining = 0;
    std::string _format = "{1}";
    bool _forever = false;
    bool _counting = false;
    std::function<void(bool)> _callback;
};

}  // namespace orv
