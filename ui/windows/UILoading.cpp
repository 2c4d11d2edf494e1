/*
 * Runs the loading window: its labels, the progress bar with the glow, and the mute button.
 * SetTarget only stores a goal; Update then moves the bar towards it through SetBar, reading the
 * current position back from the bar itself. The mute state lives in the preference store, not in
 * the window, so it outlasts the window and is read afresh wherever it is needed.
 */
#include "ui/windows/UILoading.h"

#include <algorithm>
#include <cmath>

#include "core/waits/OrvCo.h"
#include "engine/PreferenceStore.h"
#include "engine/Time.h"
#include "toolkit/UIButton.h"
#include "ui/windows/WindowParts.h"

namespace orv {
namespace {
constexpr const char* kMuteKey = "__LOADING_MUTE__";
}

void UILoading::Init() {
    if (!IsMuted()) {
        engine::Ref<UILoading> self(this);
        OrvCo::WaitForFrame(
            3,
            [self] {
                if (UILoading* window = self.Get()) {
                    window->PlaySound();
                }
            },
            "__LOADING_PLAY_AUDIO__");
    }
    RefreshMute();
    engine::SceneObject* button = MuteBtn.Get();
    // Showing a window that is already open runs Init again. A second handler would toggle twice
    // per click and leave the mute state as it was.
    if (button && !_muteBound) {
        _muteBound = true;
        engine::Ref<UILoading> self(this);
        button->GetOrAddComponent<toolkit::UIButton>()->onClick.Add([self] {
            if (UILoading* window = self.Get()) {
                window->ToggleMute();
            }
        });
    }
}

void UILoading::SetLabel(const engine::Ref<toolkit::UILabel>& label, const std::string& text) {
    windows::SetText(label, text);
}

bool UILoading::IsMuted() const {
    return engine::PreferenceStore::GetInt(kMuteKey, 0) != 0;
}

void UILoading::ToggleMute() {
    if (IsMuted()) {
        PlaySound();
        engine::PreferenceStore::SetInt(kMuteKey, 0);
    } else {
        StopSound();
        engine::PreferenceStore::SetInt(kMuteKey, 1);
    }
    // Has to follow the store: RefreshMute reads the saved value, not a local one.
    RefreshMute();
}

void UILoading::RefreshMute() {
    engine::SceneObject* button = MuteBtn.Get();
    if (!button) {
        return;
    }
    const bool muted = IsMuted();
    if (engine::Transform* child = button->GetTransform()->Find("label_display")) {
        if (auto* label = child->GetSceneObject()->GetComponent<toolkit::UILabel>()) {
            label->SetText(muted ? "" : MuteText);
        }
    }
    if (auto* texture = button->GetComponent<toolkit::UITexture>()) {
        texture->SetMainTexture(muted ? MuteTexture.Get() : UnMuteTexture.Get());
    }
}

void UILoading::PlaySound() {}

void UILoading::StopSound() {
    OrvCo::StopWait("__LOADING_PLAY_LOOP_AUDIO__");
}

void UILoading::SetBar(float progress, bool notify) {
    const float shown = ShownValue(progress);
    if (toolkit::UIProgressBar* bar = ProgressSlider.Get()) {
        bar->Set(shown, notify);
    }
    if (engine::Transform* glow = ProgressEffectTrans.Get()) {
        // Shown values 0.12 to 1 map to x from -370.12 to 487. Progress 0.5 shows as 0.56, which
        // puts the glow at 58.44.
        glow->SetLocalPosition({shown * 974 - 487, 0, 0});
    }
}

void UILoading::SetTarget(float progress, float step, bool notify) {
    _target = progress;
    _step = step;
    _notify = notify;
}

void UILoading::SetEffectActive(bool active) {
    windows::SetShown(ProgressBorderEffectTrans, active);
}

void UILoading::Update() {
    toolkit::UIProgressBar* bar = ProgressSlider.Get();
    if (!bar) {
        return;
    }
    const float shown = bar->value();
    // Progress against progress: comparing the shown value with the target
    // progress would stall the bar at a shown value equal to the target.
    const float gap = _target - Progress(shown);
    // Near a target below 0.99 the step becomes the remaining gap, so the bar slows down as it
    // arrives: with 0.05 left it moves at 0.05 per second. From 0.99 up the given step is kept to
    // the end.
    if (gap > 0 && _target < 0.99f && gap < 0.1f) {
        _step = gap;
    }
    if (std::abs(shown - ShownValue(_target)) < 1e-5f) {
        return;
    }
    const float dt = engine::Time::deltaTime;
    // The min keeps the bar from passing the target. If the target lies behind a positive step,
    // the bar jumps there in one frame: 0.8 with target 0.3 becomes 0.3. A step still zero here
    // moves nothing.
    if (_step > 0) {
        SetBar(std::min(Progress(shown) + _step * dt, _target), _notify);
    } else if (_step < 0) {
        SetBar(std::max(Progress(shown) + _step * dt, _target), _notify);
    }
}

// Covers the references to scene objects and widgets; the two mute textures are left as they are.
void UILoading::RemapReferences(const engine::CloneMap& map) {
    VersionLabel = map.Remap(VersionLabel);
    MessageLabel = map.Remap(MessageLabel);
    ProgressLabel = map.Remap(ProgressLabel);
    ConfigLabel = map.Remap(ConfigLabel);
    MuteBtn = map.Remap(MuteBtn);
    ProgressSlider = map.Remap(ProgressSlider);
    ProgressEffectTrans = map.Remap(ProgressEffectTrans);
    ProgressBorderEffectTrans = map.Remap(ProgressBorderEffectTrans);
}

}  // namespace orv
