#pragma once
// The audio output: one OpenAL Soft context for the process. Headless (tests,
// `orv run` by default) it is a loopback device that the audio phase renders
// every frame for the frame's duration, 48 kHz stereo float, handing each
// block to the mix listeners (`orv run --audio-out`, tests). UseDefaultDevice
// plays through the machine's default output instead, on OpenAL's own clock.
// Nothing opens OpenAL until audio is used. Main thread only.

#include <functional>
#include <span>

#include "engine/Event.h"

namespace orv::engine {

class AudioDevice {
public:
    static constexpr int kSampleRate = 48000;
    static constexpr int kChannels = 2;

    // Starts the loopback device unless a device runs; false (with one error
    // line, once) when OpenAL cannot start at all: audio is then silent.
    static bool Start();
    // Plays through the default output. Without one: one warning, and the
    // loopback device. Replaces nothing: call it before audio is used.
    static bool UseDefaultDevice();
    static bool Started();
    static bool IsLoopback();
    // The rate the device mixes at: kSampleRate on the loopback device,
    // whatever the machine's output runs at otherwise.
    static int MixRate();

    // Loopback: mixes the sources into `out` (interleaved stereo frames) and
    // hands the block to the listeners. Nothing on a real device.
    static void Render(std::span<float> out);
    // Loopback: renders `seconds` of output (fractions carry over between
    // calls), in slices short enough for streams to stay fed: `beforeSlice`
    // runs before each slice.
    static void Advance(double seconds, const std::function<void()>& beforeSlice);

    // Every rendered block (interleaved stereo), in order.
    static EventHandle AddMixListener(std::function<void(std::span<const float>)> listener);
    static void RemoveMixListener(EventHandle handle);
};

}  // namespace orv::engine
