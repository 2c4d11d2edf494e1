#pragma once
// The run-time side of a script clip of a timeline: runs StartDelegate as a
// script chunk when the clip starts playing and CompleteDelegate when it
// pauses or ends, in the Lua host's current state (nothing without one).
// Each text goes once through composite formatting with no arguments, so
// "{{" and "}}" in a sequence asset read as braces. Failures never reach the
// timeline: script errors go to the scripts' error hook.

#include <string>

#include "engine/anim/Timeline.h"

namespace orv {

class LuaFunctionBehaviour : public engine::PlayableBehaviour {
public:
    std::string StartDelegate;
    std::string CompleteDelegate;

    void OnBehaviourPlay() override { RunScript(StartDelegate, "=LuaFunctionBehaviour.Start"); }
    void OnBehaviourPause() override {
        RunScript(CompleteDelegate, "=LuaFunctionBehaviour.Complete");
    }

private:
    static void RunScript(const std::string& text, const char* chunkName);
};

}  // namespace orv
