/*
 * Builds the playable for a script clip: a new LuaFunctionBehaviour takes over the asset's start
 * and complete texts, and an empty text leaves the playable's default.
 */
#include "scripting/events/LuaFunctionPlayableAsset.h"

#include "scripting/events/LuaFunctionBehaviour.h"

namespace orv {

std::unique_ptr<engine::PlayableBehaviour> LuaFunctionPlayableAsset::CreatePlayable(
    engine::SceneObject* owner) const {
    (void)owner;
    auto behaviour = std::make_unique<LuaFunctionBehaviour>();
    if (!StartDelegate.empty()) {
        behaviour->StartDelegate = StartDelegate;
    }
    if (!CompleteDelegate.empty()) {
        behaviour->CompleteDelegate = CompleteDelegate;
    }
    return behaviour;
}

}  // namespace orv
