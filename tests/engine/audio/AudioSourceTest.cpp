#include <gtest/gtest.h>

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

class AudioSourceTest : public ::testing::Test {
protected:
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
    Frames(3);
    EXPECT_FALSE(source->isPlaying());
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
    EXPECT_NEAR(source->time(), 0.2f, 0.002f);
    EXPECT_GT(FrameRms(), 0.2);
}

TEST_F(AudioSourceTest, PitchSpeedsPlaybackButTimeScaleDoesNot) {
    auto clip = SineClip("half", 0.5f);
    AudioSource* fast = MakeSource(clip);
    fast->SetPitch(2.0f);
    AudioSource* normal = MakeSource(clip);
    Time::timeScale = 0.25f;
    fast->Play();
    normal->Play();
    Frames(3);
    EXPECT_FALSE(fast->isPlaying());
    EXPECT_TRUE(normal->isPlaying());
    Frames(2);
    EXPECT_FALSE(normal->isPlaying());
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
    EXPECT_TRUE(source->isPlaying());
    EXPECT_LT(FrameRms(), 1e-4);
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
    Frames(54);
    EXPECT_FALSE(source->isPlaying());
    EXPECT_LT(FrameRms(), 1e-4);

    source->SetLoop(true);
    source->Play();
    Frames(110);
    EXPECT_TRUE(source->isPlaying());
    EXPECT_NEAR(source->time(), 0.5f, 0.01f);
    EXPECT_GT(FrameRms(), 0.2);
}

TEST_F(AudioSourceTest, PlacedSourceIsHeardFromTheListenersSide) {
    SceneObject* ears = SceneObject::Create("Ears");
    ears->AddComponent<AudioListener>();
    auto clip = SineClip("tone", 1.0f);
    AudioSource* source = MakeSource(clip);
    source->SetSpatialBlend(1.0f);
    source->GetTransform()->SetPosition({3.0f, 0.0f, 0.0f});
    source->Play();
    Frames(2);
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
    source->SetEnabled(false);
    EXPECT_FALSE(source->isPlaying());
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
    for (const Case& c : {Case{"buffered", 1.0f}, Case{"streamed", 10.5f}}) {
        SCOPED_TRACE(c.name);
        auto clip = SineClip(c.name, c.seconds);
        AudioSource* source = MakeSource(clip);
        source->SetLoop(true);
        source->Play();
        Frames(2);
        EXPECT_GT(FrameRms(), 0.2);
        Object::DestroyImmediate(clip.get());
        Frames(2);
        EXPECT_FALSE(source->isPlaying());
        EXPECT_LT(FrameRms(), 1e-4);
        Object::DestroyImmediate(source->GetSceneObject());
    }
}

}  // namespace
}  // namespace orv::engine
