#pragma once
// A script error as the binding layer hands it on: the error message and the
// Lua traceback of the place it was raised ("stack traceback:\n\t...").

#include <functional>
#include <string>

namespace orv::bind {

struct ScriptError {
    std::string message;
    std::string stackTrace;
};

// Receives every error of a call into Lua. Called on the main thread, with the
// state still usable (the sink may call into Lua again).
using ScriptErrorSink = std::function<void(const ScriptError&)>;

}  // namespace orv::bind
