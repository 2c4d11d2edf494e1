#pragma once
// A timeline clip type whose clips run script text: each playable it
// creates is a LuaFunctionBehaviour with the asset's non-empty texts.

#include <memory>
#include <string>

#include "engine/anim/Timeline.h"

namespace orv {

class LuaFunctionPlayableAsset : public engine::PlayableAsset {
    ORV_TYPE(LuaFunctionPlayableAsset, engine::PlayableAsset)
public:
    // Script code run when the clip starts, and when it pauses or ends.
    std::string StartDelegate;
    std::string CompleteDelegate;

    std::unique_ptr<engine::PlayableBehaviour> CreatePlayable(
        engine::SceneObject* owner) const override;
};

}  // namespace orv
