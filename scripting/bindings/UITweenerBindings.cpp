/*
 * Exposes the timing, callbacks and playback of a tween to scripts. The settings are plain
 * members, the progress and direction are read-only, and playback is driven by methods. The two
 * event lists are handed out read-only as lists, so scripts work with the list and cannot swap it
 * for another.
 */
#include "scripting/bindings/EventListShared.h"
#include "scripting/bindings/ToolkitBindings.h"
#include "toolkit/UITweener.h"

namespace orv {

void BindUITweener(bind::Registry& registry) {
    using toolkit::UITweener;
    // delay and duration add up: with a delay of 0.5 and a duration of 2, a once-tween ends 2.5
    // seconds after it was set going. onFinished is described for once-tweens, so code waiting on
    // it should not use a looping style.
    registry.Class<UITweener>("UITweener", "Moves a value from `from` to `to` over time.")
        .Property(
            "style", [](const UITweener& t) { return static_cast<int>(t.style); },
            [](UITweener& t, int s) {
                // Accepts the three documented styles; 3 or -1 leaves the tween's style unchanged.
                if (s >= 0 && s <= 2) {
                    t.style = static_cast<toolkit::TweenStyle>(s);
                }
            },
            "0 once, 1 loop, 2 ping-pong.")
        .Property("delay", &UITweener::delay, "Seconds before it starts.")
        .Property("duration", &UITweener::duration, "Seconds from start to end.")
        .Property("ignoreTimeScale", &UITweener::ignoreTimeScale, "Runs on unscaled time.")
        .ReadOnly("onStart", EventListOf(&UITweener::onStart), "Raised when the delay is over.")
        .ReadOnly("onFinished", EventListOf(&UITweener::onFinished),
                  "Raised when a once-tween ends.")
        .ReadOnly("tweenFactor", &UITweener::tweenFactor, "Where it is, 0..1.")
        .ReadOnly("forward", &UITweener::forward, "Whether it plays forward.")
        .Method("PlayForward", &UITweener::PlayForward, "Plays towards `to`.")
        .Method("PlayReverse", &UITweener::PlayReverse, "Plays towards `from`.")
        .Method("Play", &UITweener::Play, "Plays forward or back.")
        .Method("ResetToBeginning", &UITweener::ResetToBeginning,
                "Puts it back at its start without playing.")
        .Method("Sample", &UITweener::Sample, "Applies the value at a factor 0..1.");
}

}  // namespace orv
