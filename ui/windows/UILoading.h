#pragma once
// The loading screen: version, message, progress and configuration labels,
// a progress bar that never looks empty (progress p shows as p * 0.88 +
// 0.12) with a glow riding on its end, an animated approach to a target
// progress, and a mute button remembered in "__LOADING_MUTE__".
// Sound: the window has no sound sources of its own yet; play and stop
// only keep the mute state and the button.

#include <string>

#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "toolkit/UILabel.h"
#include "toolkit/UIProgressBar.h"
#include "toolkit/UITexture.h"
#include "ui/windows/UIBase.h"

namespace orv {

class UILoading : public UIBase {
    ORV_TYPE(UILoading, UIBase)
public:
    engine::Ref<toolkit::UILabel> VersionLabel;
    engine::Ref<toolkit::UILabel> MessageLabel;
    engine::Ref<toolkit::UILabel> ProgressLabel;
    engine::Ref<toolkit::UILabel> ConfigLabel;
    engine::Ref<engine::SceneObject> MuteBtn;
    engine::Ref<engine::Texture> MuteTexture;
    engine::Ref<engine::Texture> UnMuteTexture;
    std::string MuteText;
    engine::Ref<toolkit::UIProgressBar> ProgressSlider;
    engine::Ref<engine::Transform> ProgressEffectTrans;
    engine::Ref<engine::SceneObject> ProgressBorderEffectTrans;

    void Init();
    void SetLabel(const engine::Ref<toolkit::UILabel>& label, const std::string& text);
    // Shows progress 0..1 at once.
    void SetBar(float progress, bool notify);
    // Moves towards progress by step per second.
    void SetTarget(float progress, float step, bool notify);
    void SetEffectActive(bool active);
    void ToggleMute();
    void RefreshMute();
    bool IsMuted() const;

    static float ShownValue(float progress) { return progress * 0.88f + 0.12f; }
    static float Progress(float shown) { return (shown - 0.12f) / 0.88f; }

protected:
    void RemapReferences(const engine::CloneMap& map) override;
    void Update() override;

private:
    void PlaySound();
    void StopSound();

    float _target = 0;
    float _step = 0;
    bool _notify = false;
    bool _muteBound = false;
};

}  // namespace orv
