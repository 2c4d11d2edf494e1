#pragma once
// The player's audio step, after the frame's rendering: the listener and
// the sources take their places, delayed plays start, streams are fed, and
// the loopback device mixes the frame's duration (unscaled). Nothing happens
// until audio has been used. Main thread only.

namespace orv::engine {

class AudioPhase {
public:
    // After the cameras and the present.
    static constexpr float kOrder = 100.0f;

    static void Run(float seconds);
};

}  // namespace orv::engine
