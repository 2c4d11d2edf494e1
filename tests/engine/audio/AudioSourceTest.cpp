/*
 * Plays generated sine clips through AudioSource and checks both the state it reports and the
 * samples that come out. Each Player frame advances the sound by 0.1 s, and an AudioTap records
 * the mix, so positions and lengths can be worked out by counting frames. The helper functions
 * measure pitch, length and smoothness, which show up faults in resampling, looping and streaming
 * that isPlaying and time would miss. Clips are held by the tests through shared_ptr, while
 * sources get a bare pointer.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "engine/Time.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/scene/Player.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "tests/support/AudioTap.h"
#include "tests/support/ConsoleCapture.h"

namespace orv::engine {
namespace {

using test::AudioTap;
using test::SineClip;

constexpr float kDt = 0.1f;
constexpr long long kFrameSamples = 4800;  // one 0.1 s frame at 48 kHz
// A double, so the rate calculations below are not done in integers.
constexpr double kDeviceRate = AudioDevice::kSampleRate;

// The tone's frequency from its first and last upward zero crossings.
double MeasuredHz(const std::vector<float>& samples) {
    // Negative means that no crossing has been found yet.
    double first = -1.0;
    double last = -1.0;
    int crossings = 0;
    for (std::size_t i = 1; i < samples.size(); ++i) {
        // Strict on one side only, so a sample of exactly zero is not counted twice.
        if (samples[i - 1] < 0.0f && samples[i] >= 0.0f) {
            // Places the crossing between the two samples along a straight line: -0.1 followed by
            // 0.3 crosses a quarter of the way, at i - 1 + 0.25.
            const double at = static_cast<double>(i - 1) +
                              samples[i - 1] / static_cast<double>(samples[i - 1] - samples[i]);
            first = first < 0.0 ? at : first;
            last = at;
            ++crossings;
        }
    }
    // N crossings enclose N - 1 periods: 11 of them spread over 480 samples give 10 * 48000 / 480
    // = 1000 Hz. With fewer than two there is no period to measure, and the result is 0.
    return crossings > 1 ? (crossings - 1) * kDeviceRate / (last - first) : 0.0;
}

// Frames from the first to the last sample above the threshold.
long long SoundingFrames(const std::vector<float>& samples) {
    long long first = -1;
    long long last = -1;
    for (std::size_t i = 0; i < samples.size(); ++i) {
        // Samples near zero inside the tone do not matter, since only the outermost loud ones set
        // the length.
        if (std::fabs(samples[i]) > 1e-3f) {
            first = first < 0 ? static_cast<long long>(i) : first;
            last = static_cast<long long>(i);
        }
    }
    // Both ends count, hence the + 1; silence gives 0.
    return first < 0 ? 0 : last - first + 1;
}

// The largest second difference: a click or a seam stands out against a
// clean tone's amplitude * (2 pi hz / rate)^2.
double MaxSecondDifference(const std::vector<float>& samples) {
    double most = 0.0;
    // Written as i + 1 < size because size - 1 would wrap around for an empty vector. Fewer than
    // three samples give 0.
    for (std::size_t i = 1; i + 1 < samples.size(); ++i) {
        most = std::max(most, std::fabs(static_cast<double>(samples[i + 1]) - 2.0 * samples[i] +
                                        samples[i - 1]));
    }
    return most;
}

double MaxAbs(const std::vector<float>& samples) {
    double most = 0.0;
    for (float v : samples) {
        most = std::max(most, std::fabs(static_cast<double>(v)));
    }
    return most;
}

// The bound MaxSecondDifference keeps for a clean tone, with margin.
double CleanBound(const std::vector<float>& samples, double hz) {
    // The phase the tone advances per sample, in radians. For 220 Hz at 48 kHz it is about 0.0288,
    // so a peak of 0.5 gives a bound near 0.0006, far below a jump of even 0.01.
    const double step = 2.0 * std::numbers::pi * hz / kDeviceRate;
    // The peak is taken from the samples themselves, so the bound follows whatever gain the mix
    // applied.
    return 1.5 * MaxAbs(samples) * step * step;
}

class AudioSourceTest : public ::testing::Test {
protected:
    // Gives each source an object of its own, so a test can destroy one without touching others.
    // The caller must keep the clip alive while it plays.
    AudioSource* MakeSource(const std::shared_ptr<AudioClip>& clip) {
        SceneObject* object = SceneObject::Create("Speaker");
        auto* source = object->AddComponent<AudioSource>();
        source->SetClip(clip.get());
        return source;
    }
    void Frames(int count) {
        for (int i = 0; i < count; ++i) {
            player.Frame(kDt);
        }
    }
    // RMS of the most recent frame's samples.
    double FrameRms() const { return tap.LastRms(kFrameSamples); }

    Player player;
    AudioTap tap;
};

TEST_F(AudioSourceTest, NonLoopingClipStopsAtItsEndAndItsSamplesStop) {
    auto clip = SineClip("half", 0.5f);
    AudioSource* source = MakeSource(clip);
    source->Play();
    EXPECT_TRUE(source->isPlaying());
    Frames(2);
    EXPECT_NEAR(source->time(), 0.2f, 0.002f);
    EXPECT_GT(FrameRms(), 0.2);
    // Five frames in all make 0.5 s, the clip's whole length.
    Frames(3);
    EXPECT_FALSE(source->isPlaying());
    // The frame before still held the clip's last 0.1 s, so one more is needed to measure silence.
    Frames(1);
    EXPECT_LT(FrameRms(), 1e-4);
}

TEST_F(AudioSourceTest, LoopingClipWrapsTimeAndKeepsSounding) {
    auto clip = SineClip("loop", 0.5f);
    AudioSource* source = MakeSource(clip);
    source->SetLoop(true);
    source->Play();
    Frames(7);
    EXPECT_TRUE(source->isPlaying());
    // Seven frames are 0.7 s, less one pass of 0.5 s.
    EXPECT_NEAR(source->time(), 0.2f, 0.002f);
    EXPECT_GT(FrameRms(), 0.2);
}

TEST_F(AudioSourceTest, PitchSpeedsPlaybackButTimeScaleDoesNot) {
    auto clip = SineClip("half", 0.5f);
    AudioSource* fast = MakeSource(clip);
    fast->SetPitch(2.0f);
    AudioSource* normal = MakeSource(clip);
    // Were time scale applied, three frames would advance the fast source only 0.3 * 0.25 * 2 =
    // 0.15 s, and it would still be playing below.
    Time::timeScale = 0.25f;
    fast->Play();
    normal->Play();
    // At double pitch the clip lasts 0.25 s and ends within these 0.3 s, while the normal one
    // needs all five frames.
    Frames(3);
    EXPECT_FALSE(fast->isPlaying());
    EXPECT_TRUE(normal->isPlaying());
    Frames(2);
    EXPECT_FALSE(normal->isPlaying());
    // Time scale is global. The checks above do not leave the test on failure, so this line is
    // still reached.
    Time::timeScale = 1.0f;
}

TEST_F(AudioSourceTest, VolumeScalesTheMix) {
    auto clip = SineClip("tone", 1.0f);
    AudioSource* source = MakeSource(clip);
    source->Play();
    Frames(1);
    const double full = FrameRms();
    source->SetVolume(0.5f);
    // OpenAL glides to a new gain within its first mixing slice.
    Frames(2);
    EXPECT_NEAR(FrameRms() / full, 0.5, 0.02);
}

TEST_F(AudioSourceTest, DelayedPlayWaitsThenSounds) {
    auto clip = SineClip("tone", 1.0f);
    AudioSource* source = MakeSource(clip);
    source->PlayDelayed(0.2f);
    Frames(1);
    // A source waiting out its delay already counts as playing.
    EXPECT_TRUE(source->isPlaying());
    EXPECT_LT(FrameRms(), 1e-4);
    // The delay ends after the second frame, so the third, which is the one measured, is filled
    // with sound.
    Frames(2);
    EXPECT_GT(FrameRms(), 0.2);
}

TEST_F(AudioSourceTest, PauseHoldsTimeAndSilences) {
    auto clip = SineClip("tone", 1.0f);
    AudioSource* source = MakeSource(clip);
    source->Play();
    Frames(2);
    source->Pause();
    Frames(2);
    EXPECT_FALSE(source->isPlaying());
    EXPECT_NEAR(source->time(), 0.2f, 0.002f);
    EXPECT_LT(FrameRms(), 1e-4);
    source->UnPause();
    Frames(1);
    // One frame after the held 0.2 s; counting the two paused frames would give 0.5 s.
    EXPECT_NEAR(source->time(), 0.3f, 0.002f);
}

TEST_F(AudioSourceTest, LongClipStreamsThroughItsEndAndLoops) {
    // Longer than the streaming threshold, at a rate OpenAL must resample.
    auto clip = SineClip("music", 10.5f, 220.0f, 0.5f, 22050);
    AudioSource* source = MakeSource(clip);
    source->Play();
    Frames(52);
    EXPECT_NEAR(source->time(), 5.2f, 0.01f);
    EXPECT_GT(FrameRms(), 0.2);
    // 106 frames make 10.6 s, just past the clip's 10.5 s.
    Frames(54);
    EXPECT_FALSE(source->isPlaying());
    EXPECT_LT(FrameRms(), 1e-4);

    source->SetLoop(true);
    source->Play();
    // Skips the first 10 ms, so that the start out of silence is not measured as a seam.
    const long long from = tap.Frames() + 480;
    Frames(110);
    EXPECT_TRUE(source->isPlaying());
    // 110 frames are 11.0 s, so the stream has wrapped once. The clip holds 220 * 10.5 = 2310
    // whole periods, so a correct wrap is smooth.
    EXPECT_NEAR(source->time(), 0.5f, 0.01f);
    EXPECT_GT(FrameRms(), 0.2);
    // Its converted pieces and the wrap join without a seam.
    const auto heard = tap.Channel(0, from);
    EXPECT_LT(MaxSecondDifference(heard), CleanBound(heard, 220.0));
}

// By then the stream has queued (and converted) up to the clip's end.
TEST_F(AudioSourceTest, StreamLoopedNearItsEndWrapsInsteadOfStopping) {
    auto clip = SineClip("music", 10.5f, 220.0f, 0.5f, 22050);
    AudioSource* source = MakeSource(clip);
    source->Play();
    Frames(100);
    // Ten seconds have played and half a second is left, so looping is switched on just before the
    // end.
    source->SetLoop(true);
    // The tone is already sounding, so there is no start to skip here.
    const long long from = tap.Frames();
    Frames(10);
    EXPECT_TRUE(source->isPlaying());
    EXPECT_NEAR(source->time(), 0.5f, 0.01f);
    EXPECT_GT(FrameRms(), 0.2);
    const auto heard = tap.Channel(0, from);
    EXPECT_LT(MaxSecondDifference(heard), CleanBound(heard, 220.0));
}

TEST_F(AudioSourceTest, ClipAtAnotherRateKeepsItsPitchLengthAndTime) {
    struct Case {
        int rate;
        float hz;
    };
    // Covers rates below the device's and one above it, so conversion runs in both directions.
    for (const Case& c :
         {Case{44100, 1000.0f}, Case{22050, 1000.0f}, Case{96000, 1000.0f}, Case{8000, 1000.0f}}) {
        SCOPED_TRACE(c.rate);
        // Drops the previous case's samples, since the whole recording is measured below.
        tap.Clear();
        auto clip = SineClip("half", 0.5f, c.hz, 0.5f, c.rate);
        AudioSource* source = MakeSource(clip);
        source->Play();
        Frames(2);
        EXPECT_NEAR(source->time(), 0.2f, 0.001f);
        Frames(3);
        EXPECT_FALSE(source->isPlaying());
        // Runs past the end, so a tail that lasted too long would be recorded as well.
        Frames(1);
        const auto heard = tap.Channel(0);
        // Allows one period of error, 48 samples in 24000, because a sine's ends lie below the
        // threshold that SoundingFrames uses.
        EXPECT_NEAR(SoundingFrames(heard), 0.5 * kDeviceRate, kDeviceRate / c.hz);
        EXPECT_NEAR(MeasuredHz(heard), c.hz, c.hz * 5e-4);
        Object::DestroyImmediate(source->GetSceneObject());
    }
}

// Resampling a 15 kHz tone from 44.1 kHz by interpolation leaves images at
// 18.9 and 11.1 kHz and dulls the tone itself.
TEST_F(AudioSourceTest, HighToneOfAConvertedClipKeepsItsLevelAndMakesNoImages) {
    // Plays the tone from a clip at the given rate and returns its amplitude at each of the given
    // frequencies.
    auto level = [&](int rate, const std::vector<double>& at) {
        tap.Clear();
        auto clip = SineClip("high", 1.0f, 15000.0f, 0.5f, rate);
        AudioSource* source = MakeSource(clip);
        source->Play();
        Frames(5);
        // Leaves out the first frame, because the start of the tone spreads energy to other
        // frequencies.
        const auto heard = tap.Channel(0, kFrameSamples);
        std::vector<double> amplitudes;
        for (double hz : at) {
            amplitudes.push_back(test::Amplitude(heard, hz, kDeviceRate));
        }
        Object::DestroyImmediate(source->GetSceneObject());
        return amplitudes;
    };
    // A clip at the device's own rate needs no conversion, so it shows the level that the mix
    // itself gives.
    const double reference = level(AudioDevice::kSampleRate, {15000.0})[0];
    // The images of 15 kHz lie at 44.1 - 15 = 29.1 and 44.1 + 15 = 59.1 kHz. At a 48 kHz output
    // they fold to 18.9 and 11.1 kHz.
    const auto converted = level(44100, {15000.0, 18900.0, 11100.0});
    EXPECT_NEAR(converted[0] / reference, 1.0, 0.06);  // 0.5 dB
    EXPECT_LT(converted[1], reference * 1e-3);         // -60 dB
    EXPECT_LT(converted[2], reference * 1e-3);
}

TEST_F(AudioSourceTest, LoopedClipAtAnotherRateWrapsWithoutAClick) {
    // 110 whole periods of 441 Hz at 44.1 kHz: seamless as a loop.
    constexpr float kSeconds = 11000.0f / 44100.0f;
    auto clip = SineClip("loop", kSeconds, 441.0f, 0.5f, 44100);
    AudioSource* source = MakeSource(clip);
    source->SetLoop(true);
    source->Play();
    Frames(10);
    EXPECT_TRUE(source->isPlaying());
    // One pass is about 0.2494 s, so after 1 s the clip has wrapped four times and stands near
    // 0.0023 s.
    EXPECT_NEAR(source->time(), std::fmod(1.0f, kSeconds), 0.001f);
    const auto heard = tap.Channel(0, 480);
    EXPECT_LT(MaxSecondDifference(heard), CleanBound(heard, 441.0));
    // Samples lost or repeated at the wraps would shift the average pitch measured over all of
    // them.
    EXPECT_NEAR(MeasuredHz(heard), 441.0, 0.2);
}

TEST_F(AudioSourceTest, PlacedSourceIsHeardFromTheListenersSide) {
    SceneObject* ears = SceneObject::Create("Ears");
    ears->AddComponent<AudioListener>();
    auto clip = SineClip("tone", 1.0f);
    AudioSource* source = MakeSource(clip);
    // Fully spatial, so the position decides how the sound is shared between the channels.
    source->SetSpatialBlend(1.0f);
    source->GetTransform()->SetPosition({3.0f, 0.0f, 0.0f});
    source->Play();
    Frames(2);
    // Channel 1 is the right ear, and the source stands 3 units along x from a listener left at
    // its default place.
    EXPECT_GT(tap.ChannelRms(1, kFrameSamples), 2.0 * tap.ChannelRms(0, kFrameSamples));
    // Facing the other way puts it on the left.
    ears->GetTransform()->SetRotation(Quaternion::Euler(0.0f, 180.0f, 0.0f));
    Frames(2);
    EXPECT_GT(tap.ChannelRms(0, kFrameSamples), 2.0 * tap.ChannelRms(1, kFrameSamples));
}

TEST_F(AudioSourceTest, DisabledSourceDoesNotPlayAndDisablingStops) {
    test::ConsoleCapture console;
    auto clip = SineClip("tone", 1.0f);
    AudioSource* source = MakeSource(clip);
    source->Play();
    // Disabling stops the sound at once, without a frame in between.
    source->SetEnabled(false);
    EXPECT_FALSE(source->isPlaying());
    // Refused with a console message, and the source stays stopped.
    source->Play();
    EXPECT_FALSE(source->isPlaying());
    EXPECT_TRUE(console.Contains("cannot play a disabled audio source"));
}

// An unloaded bundle destroys its clips while sources may still play them.
TEST_F(AudioSourceTest, ASourceWhoseClipIsDestroyedFallsSilent) {
    struct Case {
        const char* name;
        float seconds;  // past the streaming threshold: streamed
    };
    // The two lengths take the two playback paths, and each has to let go of a destroyed clip.
    for (const Case& c : {Case{"buffered", 1.0f}, Case{"streamed", 10.5f}}) {
        SCOPED_TRACE(c.name);
        auto clip = SineClip(c.name, c.seconds);
        AudioSource* source = MakeSource(clip);
        // Looping rules out the clip's own end as the cause of the silence.
        source->SetLoop(true);
        source->Play();
        Frames(2);
        EXPECT_GT(FrameRms(), 0.2);
        // Destroys the clip as an engine object while the local shared_ptr still holds its memory.
        Object::DestroyImmediate(clip.get());
        Frames(2);
        EXPECT_FALSE(source->isPlaying());
        EXPECT_LT(FrameRms(), 1e-4);
        // Removes this case's source, so the next case measures only its own sound.
        Object::DestroyImmediate(source->GetSceneObject());
    }
}

}  // namespace
}  // namespace orv::engine
