// Animation clips for the scripts: made at run time, given straight-line
// curves on transform properties and timed events, then added to an
// Animation component.

#include <memory>

#include "engine/anim/Animation.h"
#include "engine/assets/CreatedAssets.h"
#include "scripting/bindings/Bindings.h"

namespace orv {

void BindAnimationClip(bind::Registry& registry) {
    using engine::AnimationClip;
    using engine::WrapMode;
    // Each value is the engine enumerator cast to int, so renumbering the engine's WrapMode also
    // changes the numbers that scripts see and may have stored.
    registry.Enum("WrapMode", "What a clip does past its end.")
        .Value("Once", static_cast<int>(WrapMode::Once))
        .Value("Loop", static_cast<int>(WrapMode::Loop))
        .Value("ClampForever", static_cast<int>(WrapMode::ClampForever));
    registry.Class<AnimationClip>("AnimationClip", "Curves on transforms and timed events.")
        .Static(
            "New",
            [](const std::string& name, float length) {
                // The clip must be born under a shared_ptr: Animation's AddClip binding recovers
                // that ownership through weak_from_this and returns false for a clip without it.
                // Keep takes hold of the new clip so that it outlives this call.
                return engine::CreatedAssets::Keep(std::make_shared<AnimationClip>(name, length));
            },
            "A new clip of length seconds, kept until destroyed.")
        .Property("length", &AnimationClip::length, "Seconds.")
        .Property("wrapMode", &AnimationClip::wrapMode, "Once, Loop or ClampForever (WrapMode).")
        .Property("frameRate", &AnimationClip::frameRate, "Keys per second it was made at.")
        .Property("legacy", &AnimationClip::legacy, "Whether Animation components play it.")
        .Method(
            "SetLinearCurve",
            [](AnimationClip& clip, const std::string& path, const std::string& property,
               float timeStart, float valueStart, float timeEnd, float valueEnd) {
                // The four numbers are two points, each given as time then value. With (0, 0, 2,
                // 10) the line passes through 5 at time 1. The result of SetCurve goes back
                // unchanged, so a script can detect a property name that was not accepted.
                return clip.SetCurve(
                    path, property,
                    engine::AnimationCurve::Linear(timeStart, valueStart, timeEnd, valueEnd));
            },
            "Binds a straight line to a property (\"localPosition.x\"); false if unknown.")
        .Method(
            "AddEvent",
            [](AnimationClip& clip, float time, const std::string& functionName,
               const std::string& stringParameter) {
                // The event is built by position from the braces, in the order time, function
                // name, parameter. The last two are both strings, so swapping those fields in the
                // event type would still compile and send the wrong message.
                clip.AddEvent({time, functionName, stringParameter});
            },
            "Sends functionName(stringParameter) to the object when time is crossed.")
        .Method("ClearCurves", &AnimationClip::ClearCurves, "Removes every curve.");
}

}  // namespace orv
