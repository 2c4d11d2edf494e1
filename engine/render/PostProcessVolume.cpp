#include "engine/render/PostProcessVolume.h"

namespace orv::engine {

PostProcessProfile& PostProcessVolume::profile() {
    if (!_profile) {
        _profile = sharedProfile ? std::make_shared<PostProcessProfile>(*sharedProfile)
                                 : std::make_shared<PostProcessProfile>();
    }
    return *_profile;
}

}  // namespace orv::engine
