#pragma once
// A post-processing volume: the profile of effect settings that the camera's
// image passes read. Only the vignette and bloom switches exist so far; the
// passes that honour them come with the screen effects.

#include <memory>

#include "engine/scene/Behaviour.h"

namespace orv::engine {

struct PostProcessEffectSettings {
    bool enabled = false;
};
struct VignetteSettings : PostProcessEffectSettings {};
struct BloomSettings : PostProcessEffectSettings {};

// Shared between volumes that use the same profile asset.
struct PostProcessProfile {
    VignetteSettings vignette;
    BloomSettings bloom;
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

private:
    std::shared_ptr<PostProcessProfile> _profile;
};

}  // namespace orv::engine
