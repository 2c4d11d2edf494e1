/*
 * Looks up each recorded call in a table of handlers keyed by method name. SetResult and
 * SetHandler fill the same table, so the later of the two wins for a method.
 */
#include "engine/native/ScriptedActivity.h"

#include "engine/native/NativeBridge.h"

namespace orv::engine {

void ScriptedActivity::SetResult(const std::string& method, NativeValue result) {
    // A fixed result is stored as a handler that ignores its arguments and returns a fresh copy
    // each time.
    _handlers[method] = [result = std::move(result)](const std::vector<NativeValue>&) {
        return result;
    };
}

void ScriptedActivity::SetHandler(const std::string& method, Handler handler) {
    _handlers[method] = std::move(handler);
}

void ScriptedActivity::SendAnswer(const std::string& objectName, const std::string& entryPoint,
                                  const std::string& text) {
    NativeBridge::SendAnswer(objectName, entryPoint, text);
}

NativeValue ScriptedActivity::Answer(const std::string& method,
                                     const std::vector<NativeValue>& args) {
    auto it = _handlers.find(method);
    return it == _handlers.end() ? NativeValue{} : it->second(args);
}

}  // namespace orv::engine
