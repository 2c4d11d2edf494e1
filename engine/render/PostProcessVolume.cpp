/*
 * Chooses between a shared profile and a volume's private copy. Once profile() has made the copy,
 * it is what renders, and changes to the shared one no longer show until SetSharedProfile drops
 * the copy.
 */
#include "engine/render/PostProcessVolume.h"

namespace orv::engine {

PostProcessProfile& PostProcessVolume::profile() {
    if (!_profile) {
        _profile = sharedProfile ? std::make_shared<PostProcessProfile>(*sharedProfile)
                                 : std::make_shared<PostProcessProfile>();
    }
    return *_profile;
}

void PostProcessVolume::SetSharedProfile(std::shared_ptr<PostProcessProfile> profile) {
    sharedProfile = std::move(profile);
    _profile.reset();
}

const PostProcessProfile* PostProcessVolume::renderedProfile() const {
    return _profile ? _profile.get() : sharedProfile.get();
}

}  // namespace orv::engine
