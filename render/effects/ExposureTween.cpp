/*
 * Start caches the volume and its shared profile and leaves the volume off. SetEaseEnabled sets
 * the target and turns the volume on, and LateUpdate then steps the current value and writes it to
 * the profile's setting. LateUpdate returns early while the volume is off, so the volume's enabled
 * flag also decides whether the easing runs.
 */
#include "render/effects/ExposureTween.h"

#include <cmath>

#include "engine/render/PostProcessVolume.h"
#include "engine/scene/SceneObject.h"

namespace orv::render {

using engine::StencilExposureSettings;

StencilExposureSettings* ExposureTween::setting() const {
    return _profile ? _profile->TryGetSettings<StencilExposureSettings>() : nullptr;
}

void ExposureTween::Start() {
    auto* volume = GetSceneObject()->GetComponent<engine::PostProcessVolume>();
    _volume = volume;
    if (!volume) {
        return;
    }
    _profile = volume->sharedProfile;
    volume->SetEnabled(false);
}

void ExposureTween::SetEaseEnabled(float exp) {
    engine::PostProcessVolume* volume = _volume.Get();
    if (!setting() || !volume) {
        return;
    }
    if (std::fabs(exp) >= 0.01f) {
        exposure = exp;
        if (!volume->Enabled()) {
            volume->SetEnabled(true);
        }
        return;
    }
    if (volume->Enabled() && std::fabs(mExposure - exp) <= 0.001f) {
        volume->SetEnabled(false);
    }
    exposure = exp;
}

void ExposureTween::Write() {
    if (StencilExposureSettings* settings = setting()) {
        settings->exposure = mExposure;
    }
}

void ExposureTween::LateUpdate() {
    engine::PostProcessVolume* volume = _volume.Get();
    if (!volume || !volume->Enabled() || !setting()) {
        return;
    }
    const float a = exposure - mExposure;
    if (std::fabs(a) > mDelta) {
        mExposure += a > 0.0f ? mDelta : -mDelta;
        Write();
    } else if (std::fabs(a) > 0.01f) {
        // Within one step the value snaps to the target instead of overshooting it: with the
        // default step of 0.13 and a target of 0.3 it goes 0.13, 0.26, 0.3.
        mExposure = exposure;
        Write();
        if (std::fabs(exposure) <= 0.01f) {
            volume->SetEnabled(false);
        }
    }
}

}  // namespace orv::render
