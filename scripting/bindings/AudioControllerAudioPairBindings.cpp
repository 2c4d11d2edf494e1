/*
 * Exposes one sound of an AudioController as a shared record that scripts can create and fill. Its
 * members bind straight to fields, except playState, which is an enum natively and a plain int to
 * scripts.
 */
#include <memory>

#include "scripting/bindings/Bindings.h"
#include "scripting/bindings/ClipInfoShared.h"
#include "scripting/bindings/EffectsShared.h"

namespace orv {

void BindAudioControllerAudioPair(bind::Registry& registry) {
    using P = AudioController::AudioPair;
    registry.Shared<P>("One sound of an AudioController.")
        .Static(
            "New", [] { return std::make_shared<P>(); }, "A new sound (no delay, volume 1).")
        .Property("source", &P::source, "The audio clip.")
        .Property("loop", &P::loop, "Whether it loops.")
        .Property("delayTime", &P::delayTime, "Seconds after Restart.")
        .Property("ci", &P::ci, "The audio manager slot that plays it, or nil.")
        .Property("refTimes", &P::refTimes, "The slot's ticket for its play; -1 for none.")
        .Property("audioSource", &P::audioSource, "Carried; not read.")
        .Property("volume", &P::volume, "Its volume (1).")
        .Property("delayTimer", &P::delayTimer, "Seconds still to wait; -1 for none.")
        .Property(
            "playState", [](const P& p) { return static_cast<int>(p.playState); },
            [](P& p, int value) {
                // A number outside 0..3 is dropped without an error, so writing 5 to a sound in
                // state 1 leaves it in state 1. The check keeps the cast within those four values,
                // and a further PlayState value would need a higher bound.
                if (value >= 0 && value <= 3) {
                    p.playState = static_cast<PlayState>(value);
                }
            },
            "Its PlayState.");
}

}  // namespace orv
