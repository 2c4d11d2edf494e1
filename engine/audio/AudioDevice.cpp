/*
 * Owns the process's one OpenAL device and context, and mixes them by hand when the device is a
 * loopback one. Start or UseDefaultDevice fills the shared state once; later calls find the
 * context and leave it alone. Advance turns frame time into whole sample frames and calls Render
 * slice by slice, and Render passes each block on to the listeners. On a real device Advance does
 * nothing, because OpenAL mixes on its own.
 */
#include "engine/audio/AudioDevice.h"

#define AL_ALEXT_PROTOTYPES
#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/Console.h"

namespace orv::engine {

namespace {

// Short enough that a streamed clip's queue (a second ahead) never runs dry
// inside one slice.
constexpr int kSliceFrames = 4096;

struct DeviceState {
    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;
    bool loopback = false;
    bool failed = false;
    int mixRate = AudioDevice::kSampleRate;
    double pendingFrames = 0.0;
    std::vector<float> block;
    Event<void(std::span<const float>)> listeners;

    // The order matters: a context has to stop being current before it is destroyed, and a device
    // closes only once its contexts are gone.
    ~DeviceState() {
        if (context) {
            alcMakeContextCurrent(nullptr);
            alcDestroyContext(context);
        }
        if (device) {
            alcCloseDevice(device);
        }
    }
};

DeviceState& State() {
    static DeviceState state;
    return state;
}

// Takes over an opened device. On failure it closes the device and leaves both pointers null, so
// Start can go on to open another one and the destructor has nothing to release twice.
bool MakeContext(DeviceState& state, const ALCint* attributes) {
    state.context = alcCreateContext(state.device, attributes);
    if (!state.context || !alcMakeContextCurrent(state.context)) {
        if (state.context) {
            alcDestroyContext(state.context);
            state.context = nullptr;
        }
        alcCloseDevice(state.device);
        state.device = nullptr;
        return false;
    }
    // Asked back from the device, since with null attributes OpenAL picks the rate itself.
    ALCint rate = 0;
    alcGetIntegerv(state.device, ALC_FREQUENCY, 1, &rate);
    state.mixRate = rate > 0 ? rate : AudioDevice::kSampleRate;
    return true;
}

bool OpenLoopback(DeviceState& state) {
    state.device = alcLoopbackOpenDeviceSOFT(nullptr);
    if (!state.device) {
        return false;
    }
    // No limiter and no HRTF: the samples are what the sources' gains say,
    // so tests and recordings can measure them.
    const ALCint attributes[] = {ALC_FORMAT_CHANNELS_SOFT,
                                 ALC_STEREO_SOFT,
                                 ALC_FORMAT_TYPE_SOFT,
                                 ALC_FLOAT_SOFT,
                                 ALC_FREQUENCY,
                                 AudioDevice::kSampleRate,
                                 ALC_HRTF_SOFT,
                                 ALC_FALSE,
                                 ALC_OUTPUT_LIMITER_SOFT,
                                 ALC_FALSE,
                                 0};
    if (!alcIsRenderFormatSupportedSOFT(state.device, AudioDevice::kSampleRate, ALC_STEREO_SOFT,
                                        ALC_FLOAT_SOFT)) {
        alcCloseDevice(state.device);
        state.device = nullptr;
        return false;
    }
    if (!MakeContext(state, attributes)) {
        return false;
    }
    state.loopback = true;
    return true;
}

}  // namespace

bool AudioDevice::Start() {
    DeviceState& state = State();
    if (state.context) {
        return true;
    }
    // A failure is remembered, so later calls return at once without a second attempt or a second
    // error line.
    if (state.failed) {
        return false;
    }
    if (!OpenLoopback(state)) {
        state.failed = true;
        Console::LogError("Audio: OpenAL cannot start; the game runs without sound");
        return false;
    }
    return true;
}

bool AudioDevice::UseDefaultDevice() {
    DeviceState& state = State();
    if (state.context) {
        return !state.loopback;
    }
    // If the device opens but gets no context, MakeContext has already closed it, and Start below
    // begins from an empty state.
    state.device = alcOpenDevice(nullptr);
    if (state.device && MakeContext(state, nullptr)) {
        state.loopback = false;
        return true;
    }
    Console::LogWarning("Audio: no audio output device; mixing to the loopback device instead");
    Start();
    return false;
}

bool AudioDevice::Started() {
    return State().context != nullptr;
}

bool AudioDevice::IsLoopback() {
    return State().loopback;
}

int AudioDevice::MixRate() {
    return State().mixRate;
}

void AudioDevice::Render(std::span<float> out) {
    DeviceState& state = State();
    if (!state.context || !state.loopback) {
        // The caller's block is filled with silence, so it never holds stale samples; listeners
        // are not told of it.
        std::fill(out.begin(), out.end(), 0.0f);
        return;
    }
    // OpenAL counts stereo frames, not floats: a span of 8192 floats is 4096 frames.
    alcRenderSamplesSOFT(state.device, out.data(), static_cast<ALCsizei>(out.size() / kChannels));
    state.listeners.Raise(std::span<const float>(out));
}

void AudioDevice::Advance(double seconds, const std::function<void()>& beforeSlice) {
    DeviceState& state = State();
    if (!state.context || !state.loopback || seconds <= 0.0) {
        return;
    }
    // Whole frames are rendered and the rest waits, so rounding never drifts. With 0.0167 s a
    // call, 801.6 frames are due: 801 are rendered and 0.6 kept, and the next call has 802.2 and
    // renders 802.
    state.pendingFrames += seconds * kSampleRate;
    auto frames = static_cast<long long>(std::floor(state.pendingFrames));
    state.pendingFrames -= static_cast<double>(frames);
    while (frames > 0) {
        // A long frame is split: 0.1 s is 4800 frames, rendered as 4096 and then 704.
        const int slice = static_cast<int>(std::min<long long>(frames, kSliceFrames));
        if (beforeSlice) {
            beforeSlice();
        }
        // One block is reused for each slice, so a listener that wants the samples later has to
        // copy them.
        state.block.resize(static_cast<std::size_t>(slice) * kChannels);
        Render(state.block);
        frames -= slice;
    }
}

EventHandle AudioDevice::AddMixListener(std::function<void(std::span<const float>)> listener) {
    return State().listeners.Add(std::move(listener));
}

void AudioDevice::RemoveMixListener(EventHandle handle) {
    State().listeners.Remove(handle);
}

}  // namespace orv::engine
