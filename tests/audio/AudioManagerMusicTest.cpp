/*
 * Drives background music through its changes of state and checks volumes and the recorded mix
 * frame by frame. Music has two slots: PlayBGM moves the current index to the other slot while the
 * old one fades out, falls silent and is unloaded, and then the new one fades in. A blocking
 * effect or a change of system volume takes the music through states of its own and back to NONE.
 * The first update of a phase sees zero elapsed time, so a phase needs one frame more than its
 * length suggests.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "audio/AudioManager.h"
#include "res/loader/AssetLoader.h"
#include "tests/audio/AudioFixture.h"

namespace orv::test {
namespace {

using engine::AudioClip;

class AudioManagerMusicTest : public AudioFixture {};

TEST_P(AudioManagerMusicTest, NewMusicFadesOutThenSilenceThenFadesIn) {
    Audio().PlayBGM(kBgmA, true, false, 1.0f);
    Frames(3);
    const double full = FrameRms();
    // The later checks divide by this level, so it must be well above silence. It also shows that
    // music started from nothing has no fade-in: after three frames of a 3 s fade it would be
    // below a tenth.
    ASSERT_GT(full, 0.2);
    EXPECT_EQ(Audio().ChangeState(), BGMChangeState::NONE);
    const int first = Audio().BGMIndex();

    Audio().PlayBGM(kBgmB, true, false, 1.0f);
    EXPECT_EQ(Audio().ChangeState(), BGMChangeState::FADE_OUT);
    EXPECT_NE(Audio().BGMIndex(), first);
    // The current index already points at the new slot, so the fading music can only be reached
    // through the index saved before the change.
    engine::AudioSource& old = Music(first);
    // Fade-out: the old music's volume falls by 0.1 per frame over 1 s and
    // the mix follows (OpenAL glides each change within its frame).
    for (int k = 0; k < 10; ++k) {
        Frames(1);
        const float expected = 1.0f - 0.1f * static_cast<float>(k);
        EXPECT_NEAR(old.volume(), expected, 1e-4f) << "frame " << k;
        EXPECT_NEAR(FrameRms() / full, expected, 0.08) << "frame " << k;
    }
    // The eleventh update sees a full second and moves on to the silent phase.
    Frames(1);
    EXPECT_EQ(Audio().ChangeState(), BGMChangeState::EMPTY);
    // Half a second of silence, then the old music is unloaded.
    Frames(5);
    EXPECT_LT(FrameRms(), 0.02);
    Frames(1);
    EXPECT_EQ(Audio().ChangeState(), BGMChangeState::FADE_IN);
    EXPECT_EQ(old.clip(), nullptr);
    // Either outcome will do: the loader has left the cache, or it is still cached with no
    // references.
    EXPECT_FALSE(
        AbstractLoader::GetCacheLoader<AssetLoader>(kBgmA, AudioClip::StaticType()) &&
        AbstractLoader::GetCacheLoader<AssetLoader>(kBgmA, AudioClip::StaticType())->RefCount() >
            0);
    // Fade-in over 3 s: volume t / 3.
    for (int k = 0; k < 30; ++k) {
        Frames(1);
        const float expected = std::min(1.0f, 0.1f * static_cast<float>(k) / 3.0f);
        EXPECT_NEAR(CurrentMusic().volume(), expected, 1e-3f) << "frame " << k;
        // The mix is compared on every fifth frame only, while the emitter volume is checked on
        // each one.
        if (k % 5 == 4) {
            EXPECT_NEAR(FrameRms() / full, expected, 0.08) << "frame " << k;
        }
    }
    // 30 steps of 0.1 s add up to a hair under 3 s: one more frame ends it.
    Frames(2);
    EXPECT_EQ(Audio().ChangeState(), BGMChangeState::NONE);
    EXPECT_NEAR(FrameRms() / full, 1.0, 0.05);
}

TEST_P(AudioManagerMusicTest, SamePathDoesNothingAndEmptyPathFadesOutAndUnloads) {
    Audio().PlayBGM(kBgmA, true, false, 1.0f);
    Frames(2);
    const int slot = Audio().BGMIndex();
    const float time = CurrentMusic().time();
    Audio().PlayBGM(kBgmA, true, false, 1.0f);
    EXPECT_EQ(Audio().BGMIndex(), slot);
    EXPECT_EQ(Audio().ChangeState(), BGMChangeState::NONE);
    // No frame ran in between, so the play position must be the same; a restart would have put it
    // back to 0.
    EXPECT_NEAR(CurrentMusic().time(), time, 1e-4f);

    Audio().PlayBGM("", true, false, 1.0f);
    EXPECT_EQ(Audio().ChangeState(), BGMChangeState::FADE_OUT);
    // Fade-out takes 11 frames and the silence 6, so 18 leave one to spare. With no new music
    // there is no fade-in, and the state goes straight to NONE.
    Frames(18);
    EXPECT_EQ(Audio().ChangeState(), BGMChangeState::NONE);
    EXPECT_LT(FrameRms(), 1e-4);
    // Both slots are checked, so the result does not depend on which of them the empty request
    // made current.
    EXPECT_EQ(Music(0).clip(), nullptr);
    EXPECT_EQ(Music(1).clip(), nullptr);
}

TEST_P(AudioManagerMusicTest, MusicOffPlaysNothingAndSwitchingOnDoesNotStartIt) {
    Audio().SetMusicOn(false);
    Audio().PlayBGM(kBgmA, true, false, 1.0f);
    Frames(2);
    EXPECT_LT(FrameRms(), 1e-4);
    Audio().SetMusicOn(true);
    Frames(2);
    EXPECT_LT(FrameRms(), 1e-4);
    // Forced music plays even while music is off.
    Audio().SetMusicOn(false);
    // The third argument forces the music. Nothing else is playing, so it starts at full volume
    // and is loud by the second frame.
    Audio().PlayBGM(kBgmB, true, true, 1.0f);
    Frames(2);
    EXPECT_GT(FrameRms(), 0.2);
}

TEST_P(AudioManagerMusicTest, StopBgmEffectMutesMusicUntilEffectsAreQuietThenFadesIn) {
    Audio().PlayBGM(kBgmA, true, false, 1.0f);
    Frames(2);
    auto info = Audio().GetEmptyAudioInfo();
    auto stinger = SineClip("stinger", 0.5f, 1200.0f);
    info->Clip = stinger.get();
    info->Type = SoundType::STOP_BGM;
    ASSERT_GT(Audio().PlaySFX(info), 0);
    // The state changes inside PlaySFX, but the volume only drops at the next update.
    EXPECT_EQ(Audio().ChangeState(), BGMChangeState::EMPTY_BY_SOUND);
    Frames(1);
    EXPECT_EQ(CurrentMusic().volume(), 0.0f);
    // The effect plays 0.5 s; the music stays muted 0.5 s after it.
    Frames(9);
    EXPECT_EQ(Audio().ChangeState(), BGMChangeState::EMPTY_BY_SOUND);
    EXPECT_LT(FrameRms(), 1e-4);
    // Ten frames cover the 0.5 s effect and almost all of the 0.5 s wait after it; two more carry
    // it past the end.
    Frames(2);
    EXPECT_EQ(Audio().ChangeState(), BGMChangeState::FADE_IN_BY_SOUND);
    // The 3 s fade-in needs about 31 frames.
    Frames(32);
    EXPECT_EQ(Audio().ChangeState(), BGMChangeState::NONE);
    EXPECT_NEAR(CurrentMusic().volume(), 1.0f, 1e-4f);
    EXPECT_GT(FrameRms(), 0.2);
}

TEST_P(AudioManagerMusicTest, SystemVolumesRampOverOneSecond) {
    Audio().PlayBGM(kBgmA, true, false, 1.0f);
    auto tone = SineClip("tone", 3.0f);
    auto info = Audio().GetEmptyAudioInfo();
    info->Clip = tone.get();
    ASSERT_GT(Audio().PlaySFX(info), 0);
    Frames(1);
    Audio().SetSystemVolume(0.5f, 0.5f);
    EXPECT_EQ(Audio().ChangeState(), BGMChangeState::FADE_CHANGE_BY_BATTLE);
    // Six updates reach 0.5 s of the 1 s ramp: 1 - 0.5 x 0.5 = 0.75. The tolerance allows for one
    // step of 0.05 either way.
    Frames(6);
    EXPECT_NEAR(CurrentMusic().volume(), 0.75f, 0.06f);
    EXPECT_NEAR(info->Au->volume(), 0.75f, 0.06f);
    Frames(6);
    EXPECT_EQ(Audio().ChangeState(), BGMChangeState::NONE);
    EXPECT_NEAR(CurrentMusic().volume(), 0.5f, 1e-4f);
    EXPECT_NEAR(info->Au->volume(), 0.5f, 1e-4f);
}

TEST_P(AudioManagerMusicTest, EffectVolumeAloneRampsWhileMusicIsIdle) {
    auto tone = SineClip("tone", 3.0f);
    auto info = Audio().GetEmptyAudioInfo();
    info->Clip = tone.get();
    ASSERT_GT(Audio().PlaySFX(info), 0);
    Frames(1);
    // The first argument is for music and is already 1, so the music state stays at NONE and the
    // effects ramp without it.
    Audio().SetSystemVolume(1.0f, 0.25f);
    EXPECT_EQ(Audio().ChangeState(), BGMChangeState::NONE);
    Frames(12);
    EXPECT_NEAR(info->Au->volume(), 0.25f, 1e-4f);
}

TEST_P(AudioManagerMusicTest, MissingAndBrokenMusicLeaveTheMusicAlone) {
    ConsoleCapture console;
    Audio().PlayBGM(kBgmA, true, false, 1.0f);
    Frames(1);
    const int slot = Audio().BGMIndex();
    Audio().PlayBGM("sound/none.wav", true, false, 1.0f);
    Audio().PlayBGM("sound/broken.wav", true, false, 1.0f);
    // A failed load must come before any change of slot or state, or the playing music would fade
    // out with nothing to follow it.
    EXPECT_EQ(Audio().BGMIndex(), slot);
    EXPECT_EQ(Audio().ChangeState(), BGMChangeState::NONE);
    Frames(2);
    EXPECT_GT(FrameRms(), 0.2);
    EXPECT_GE(console.ErrorCount(), 2);
}

INSTANTIATE_TEST_SUITE_P(Directory, AudioManagerMusicTest, testing::Values(PackageKind::Directory),
                         KindName);

}  // namespace
}  // namespace orv::test
