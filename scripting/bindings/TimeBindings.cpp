// Frame time as the player set it at the start of the frame; in a
// deterministic run every clock here follows the fixed frame delta.

#include <stdexcept>

#include "engine/Time.h"
#include "scripting/bindings/Bindings.h"

namespace orv {

// Registers Time as a class without instances, whose members are engine::Time's static fields.
void BindTime(bind::Registry& registry) {
    using engine::Time;
    // Each getter is a lambda that reads the static when the script asks, so a value is current at
    // the time of access and not fixed at registration. The clocks and the frame count have no
    // setter; only timeScale, fixedDeltaTime and maximumDeltaTime can be assigned.
    registry.StaticClass("Time", "Frame time, set at the start of every frame.")
        .StaticReadOnly(
            "time", [] { return Time::time; }, "Scaled seconds since the start.")
        .StaticReadOnly(
            "deltaTime", [] { return Time::deltaTime; },
            "Scaled seconds of this frame, never above maximumDeltaTime.")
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
            [](float step) { Time::fixedDeltaTime = step; }, "Seconds of one fixed step.")
        .StaticProperty(
            "maximumDeltaTime", [] { return Time::maximumDeltaTime; },
            [](float cap) {
                // Written as a negated comparison so that NaN is refused along with 0 and negative
                // numbers: every comparison with NaN is false, which a plain cap <= 0 test would
                // let through. The throw comes before the assignment, so the earlier cap stays in
                // force.
                if (!(cap > 0.0f)) {
                    throw std::invalid_argument("Time.maximumDeltaTime must be above 0");
                }
                // With a cap of 0.25 and a timeScale of 1, a frame that takes 1 second moves time
                // by 0.25 seconds and unscaledTime by 1 second.
                Time::maximumDeltaTime = cap;
            },
            "The most scaled seconds one frame may last (1/3 at start): a longer frame moves "
            "game time by this much, the unscaled clocks by the real time.");
}

}  // namespace orv
