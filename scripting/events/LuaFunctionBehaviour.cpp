#include "scripting/events/LuaFunctionBehaviour.h"

#include <exception>

#include "engine/Format.h"
#include "scripting/LuaManager.h"

namespace orv {

void LuaFunctionBehaviour::RunScript(const std::string& text, const char* chunkName) {
    if (text.empty() || !LuaManager::Instance) {
        return;
    }
    bind::LuaState* state = LuaManager::Instance->GetLuaState();
    if (!state) {
        return;
    }
    try {
        state->DoString(Format(text), chunkName);
    } catch (const std::exception&) {
        // Swallowed: a clip's script must not stop the timeline.
    }
}

}  // namespace orv
