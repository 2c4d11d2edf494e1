#pragma once
// A post-processing volume: the profile of effect settings that the passes
// over its camera's image read (engine/render/PostProcessPasses.h). A volume
// on a camera's object applies to that camera while it is enabled.
// Vignette and bloom are in every profile; depth of field and the stencil
// exposure only where added (TryGetSettings finds them).

#include <memory>
#include <optional>

#include "engine/Object.h"
#include "engine/scene/Behaviour.h"

namespace orv::engine {

struct PostProcessEffectSettings {
    bool enabled = false;
};
struct VignetteSettings : PostProcessEffectSettings {
    // How much the corners darken, 0..1.
    float intensity = 0.45f;
};
struct BloomSettings : PostProcessEffectSettings {
    float intensity = 1.0f;
    // Colour channels brighter than this glow.
    float threshold = 0.8f;
};
// A thin lens: sharp at the focus distance (world units), blurred by the
// circle of confusion of a lens of that focal length (mm) and aperture
// (f-number) elsewhere. Its pass reads the camera's depth texture.
struct DepthOfFieldSettings : PostProcessEffectSettings {
    float focusDistance = 10.0f;
    float aperture = 5.6f;
    float focalLength = 50.0f;
};
// Brightens (or darkens) the image by 2^exposure.
struct StencilExposureSettings : PostProcessEffectSettings {
    float exposure = 0.0f;
};

// Shared between volumes that use the same profile asset.
class PostProcessProfile final : public Object {
    ORV_TYPE(PostProcessProfile, Object)
public:
    VignetteSettings vignette;
    BloomSettings bloom;
    std::optional<DepthOfFieldSettings> depthOfField;
    std::optional<StencilExposureSettings> stencilExposure;

    // The setting of that kind, or null when the profile has none.
    template <class T>
    T* TryGetSettings();
    // The setting of that kind, added (enabled) when missing.
    template <class T>
    T& AddSettings();
};

class PostProcessVolume final : public Behaviour {
    ORV_TYPE(PostProcessVolume, Behaviour)
public:
    PostProcessVolume() = default;
    // A copy makes its own profile from the shared one.
    PostProcessVolume(const PostProcessVolume& other)
        : Behaviour(other), isGlobal(other.isGlobal), sharedProfile(other.sharedProfile) {}

    bool isGlobal = true;
    // The shared profile asset; profile() makes a copy of it for this volume
    // on first use, as the platform does.
    std::shared_ptr<PostProcessProfile> sharedProfile;
    PostProcessProfile& profile();
    // Replaces the shared profile. A copy made from the old one is dropped,
    // so the new profile is what renders.
    void SetSharedProfile(std::shared_ptr<PostProcessProfile> profile);
    // What the passes read: this volume's copy when made, else the shared
    // profile (null when it has neither).
    const PostProcessProfile* renderedProfile() const;

private:
    std::shared_ptr<PostProcessProfile> _profile;
};

template <>
inline VignetteSettings* PostProcessProfile::TryGetSettings<VignetteSettings>() {
    return &vignette;
}
template <>
inline BloomSettings* PostProcessProfile::TryGetSettings<BloomSettings>() {
    return &bloom;
}
template <>
inline DepthOfFieldSettings* PostProcessProfile::TryGetSettings<DepthOfFieldSettings>() {
    return depthOfField ? &*depthOfField : nullptr;
}
template <>
inline StencilExposureSettings* PostProcessProfile::TryGetSettings<StencilExposureSettings>() {
    return stencilExposure ? &*stencilExposure : nullptr;
}

template <class T>
T& PostProcessProfile::AddSettings() {
    if (T* settings = TryGetSettings<T>()) {
        return *settings;
    }
    if constexpr (std::is_same_v<T, DepthOfFieldSettings>) {
        depthOfField.emplace().enabled = true;
        return *depthOfField;
    } else {
        stencilExposure.emplace().enabled = true;
        return *stencilExposure;
    }
}

}  // namespace orv::engine
