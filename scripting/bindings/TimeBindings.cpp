// Frame time as the player set it at the start of the frame; in a
// deterministic run every clock here follows the fixed frame delta.

#include "engine/Time.h"
#include "scripting/bindings/Bindings.h"

namespace orv {

void BindTime(bind::Registry& registry) {
    using engine::Time;
    registry.StaticClass("Time", "Frame time, set at the start of every frame.")
        .StaticReadOnly(
            "time", [] { return Time::time; }, "Scaled seconds since the start.")
        .StaticReadOnly(
            "deltaTime", [] { return Time::deltaTime; }, "Scaled seconds of this frame.")
        .StaticReadOnly(
            "unscaledTime", [] { return Time::unscaledTime; },
            "Seconds since the start, unaffected by timeScale.")
        .StaticReadOnly(
            "unscaledDeltaTime", [] { return Time::unscaledDeltaTime; },
            "Seconds of this frame, unaffected by timeScale.")
        .StaticReadOnly(
            "smoothDeltaTime", [] { return Time::smoothDeltaTime; },
            "deltaTime averaged over the last few frames.")
        .StaticReadOnly(
            "realtimeSinceStartup", [] { return Time::realtimeSinceStartup; },
            "The real clock since the start (frame time in a deterministic run).")
        .StaticReadOnly(
            "fixedTime", [] { return Time::fixedTime; }, "Scaled time of the last fixed step.")
        .StaticReadOnly(
            "frameCount", [] { return Time::frameCount; }, "Frames begun; the first is 1.")
        .StaticProperty(
            "timeScale", [] { return Time::timeScale; },
            [](float scale) { Time::timeScale = scale; }, "0 stops scaled time.")
        .StaticProperty(
            "fixedDeltaTime", [] { return Time::fixedDeltaTime; },
            [](float step) { Time::fixedDeltaTime = step; }, "Seconds of one fixed step.");
}

}  // namespace orv
