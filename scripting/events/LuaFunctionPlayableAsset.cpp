#include "scripting/events/LuaFunctionPlayableAsset.h"

#include "scripting/events/LuaFunctionBehaviour.h"

namespace orv {

std::unique_ptr<engine::PlayableBehaviour> LuaFunctionPlayableAsset::CreatePlayable() const {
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
