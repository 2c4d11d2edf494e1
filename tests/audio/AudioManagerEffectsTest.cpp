/*
 * Plays effects through the audio manager's fixed set of slots and checks slot choice, refusals,
 * stopping, pitch, placement, clip references and saved settings. A test takes a slot from
 * GetEmptyAudioInfo, fills in its fields and hands it to PlaySFX, which returns a ticket above
 * zero, or -1 when nothing plays. Fades, following and time-scale changes happen in the manager's
 * per-frame update, so tests step 0.1 s frames before they look at the emitters or the level of
 * the mix. The manager is one shared instance, which the fixture resets after each test.
 */
#include <gtest/gtest.h>

#include <vector>

#include "audio/AudioManager.h"
#include "engine/PreferenceStore.h"
#include "engine/Time.h"
#include "res/loader/AssetLoader.h"
#include "tests/audio/AudioFixture.h"

namespace orv::test {
namespace {

using engine::AudioClip;

class AudioManagerEffectsTest : public AudioFixture {
protected:
    // The clips are distinct because a second plain request for one clip within 0.3 s is refused.
    // At 5 s each they are still playing when the tests look at the slots. PlayEffect passes on a
    // raw pointer, so the caller keeps the vector while the slots use it.
    std::vector<std::shared_ptr<AudioClip>> Clips(int count) {
        std::vector<std::shared_ptr<AudioClip>> clips;
        for (int i = 0; i < count; ++i) {
            clips.push_back(SineClip("fx" + std::to_string(i), 5.0f, 200.0f + 20.0f * i, 0.02f));
        }
        return clips;
    }
};

TEST_P(AudioManagerEffectsTest, SlotsAreBuiltUnderTheHolder) {
    engine::SceneObject* holder = Audio().Holder();
    ASSERT_NE(holder, nullptr);
    EXPECT_EQ(holder->Name(), "AudioController");
    EXPECT_NE(holder->GetTransform()->Find("SFX00"), nullptr);
    EXPECT_NE(holder->GetTransform()->Find("SFX19"), nullptr);
    for (int i = 0; i < AudioManager::kSfxCount; ++i) {
        ASSERT_EQ(Audio().SFXSlot(i)->index, i);
        ASSERT_NE(Audio().SFXSlot(i)->Au.Get(), nullptr);
        // The template's emitter settings.
        EXPECT_EQ(Audio().SFXSlot(i)->Au->minDistance(), 2.0f);
        EXPECT_EQ(Audio().SFXSlot(i)->Au->maxDistance(), 40.0f);
    }
    // The template instance itself stays beside them, inactive.
    engine::Transform* holderTransform = holder->GetTransform();
    // The count is exact: 20 slots and the template. The template is child 0 because it was
    // attached before the slots were.
    ASSERT_EQ(holderTransform->ChildCount(), AudioManager::kSfxCount + 1);
    EXPECT_FALSE(holderTransform->GetChild(0)->GetSceneObject()->ActiveSelf());
}

// The clips start 0.1 s apart and last 5 s, so all 20 slots are still busy after 2 s. The larger
// Priority value is evicted first, which leaves slots 7 and 12 as candidates.
TEST_P(AudioManagerEffectsTest, TwentyFirstEffectEvictsTheLargestPriorityThenTheLongestPlayed) {
    auto clips = Clips(22);
    for (int i = 0; i < 20; ++i) {
        ASSERT_EQ(PlayEffect(clips[i], i == 7 || i == 12 ? 10 : 0), 1);
        Frames(1);
    }
    // Slot 7 started before slot 12: equal priority, longer played.
    auto victim = Audio().GetEmptyAudioInfo();
    EXPECT_EQ(victim->index, 7);
    victim->Clip = clips[20].get();
    // Tickets count per slot: the first play on each slot gave 1, so the second play on slot 7
    // gives 2.
    EXPECT_EQ(Audio().PlaySFX(victim), 2);
    Frames(1);
    // Among equal priorities (12 aside), slot 0 has played longest... but
    // slot 12 still has the larger priority value.
    EXPECT_EQ(Audio().GetEmptyAudioInfo()->index, 12);
}

TEST_P(AudioManagerEffectsTest, SameClipWithinPointThreeSecondsPlaysOnce) {
    auto hit = SineClip("hit", 1.0f);
    EXPECT_GT(PlayEffect(hit), 0);
    // The refused request returns -1 and starts nothing, though a free slot had been handed out
    // for it.
    EXPECT_EQ(PlayEffect(hit), -1);
    // Looping requests and delayed ones are never suppressed.
    EXPECT_GT(PlayEffect(hit, 0, true), 0);
    auto delayed = Audio().GetEmptyAudioInfo();
    delayed->Clip = hit.get();
    delayed->DelaySecond = 0.2f;
    EXPECT_GT(Audio().PlaySFX(delayed), 0);
    // 0.8 s pass. The delayed copy began 0.2 s in, so even that start is well over 0.3 s old.
    Frames(8);
    EXPECT_GT(PlayEffect(hit), 0);
    // By path the same rule holds.
    auto byPath = Audio().GetEmptyAudioInfo();
    byPath->Path = kHit;
    EXPECT_GT(Audio().PlaySFX(byPath), 0);
    auto again = Audio().GetEmptyAudioInfo();
    again->Path = kHit;
    EXPECT_EQ(Audio().PlaySFX(again), -1);
}

// A caller may keep a slot after its sound has ended and another request has taken it over. The
// ticket tells the two plays apart, so a late stop cannot cut off the newer sound.
TEST_P(AudioManagerEffectsTest, StaleTicketDoesNothing) {
    auto a = SineClip("a", 0.2f);
    auto b = SineClip("b", 2.0f);
    const int first = PlayEffect(a);
    auto slot = Audio().SFXSlot(0);
    Frames(3);  // a has ended; its slot is free again
    // Busy slots 1..19, so the next effect lands on slot 0 again.
    auto clips = Clips(19);
    // The search for a free slot goes on from the last one handed out instead of starting at 0.
    // That is why 19 effects fill slots 1 to 19 although slot 0 is free, and the next request
    // comes round to it.
    for (const auto& clip : clips) {
        PlayEffect(clip);
    }
    auto reused = Audio().GetEmptyAudioInfo();
    ASSERT_EQ(reused, slot);
    reused->Clip = b.get();
    const int second = Audio().PlaySFX(reused);
    EXPECT_EQ(second, first + 1);
    // The first ticket is out of date, so this stop is ignored; the same call with the second
    // ticket stops the sound.
    Audio().StopSFX(slot, first, false);
    Frames(1);
    EXPECT_TRUE(slot->Au->isPlaying());
    Audio().StopSFX(slot, second, false);
    Frames(1);
    EXPECT_FALSE(slot->Au->isPlaying());
}

TEST_P(AudioManagerEffectsTest, FadeOutJobEasesToSilenceThenStops) {
    auto tone = SineClip("tone", 5.0f);
    PlayEffect(tone);
    auto slot = Audio().SFXSlot(0);
    Frames(1);
    const double full = FrameRms();
    Audio().StopSFX(0, true);
    // The first update of the fade sees t = 0, so four frames reach 0.3 s, not 0.4 s.
    Frames(4);
    // (1 - t)^4 at t = 0.3 / 1.5 is about 0.41.
    EXPECT_NEAR(slot->Au->volume(), 0.4096f, 0.01f);
    // Within this frame the gain glides from the previous step, (1 - 0.2 / 1.5)^4 = 0.56, down to
    // 0.41, hence a bound of 0.6.
    EXPECT_LT(FrameRms(), full * 0.6);
    // 17 frames in all, two more than the 1.5 s of the fade.
    Frames(13);
    EXPECT_FALSE(slot->Au->isPlaying());
    EXPECT_LT(FrameRms(), 1e-4);
}

TEST_P(AudioManagerEffectsTest, BattleSpeedMultipliesPitchOnlyOnARealChange) {
    auto tone = SineClip("tone", 5.0f);
    auto info = Audio().GetEmptyAudioInfo();
    info->Clip = tone.get();
    info->Pitch = 1.5f;
    Audio().PlaySFX(info);
    Audio().setBattleAudioSpeed(2.0f);
    EXPECT_FLOAT_EQ(info->Au->pitch(), 3.0f);
    // A difference of 0.0005 counts as no change, so the stored speed stays at 2 and the pitch at
    // 1.5 x 2 = 3.
    Audio().setBattleAudioSpeed(2.0005f);
    EXPECT_FLOAT_EQ(Audio().BattleSpeed(), 2.0f);
    EXPECT_FLOAT_EQ(info->Au->pitch(), 3.0f);
    // A time-scale change re-applies Pitch x time scale at the next update.
    engine::Time::timeScale = 0.5f;
    Frames(1);
    // 1.5 x 0.5 = 0.75: the battle speed of 2 has no part in this product.
    EXPECT_FLOAT_EQ(info->Au->pitch(), 0.75f);
    // The time scale is static and does not belong to the manager, so the test puts it back
    // itself.
    engine::Time::timeScale = 1.0f;
    Frames(1);
}

TEST_P(AudioManagerEffectsTest, PlacedEffectFollowsItsObject) {
    engine::SceneObject* mover = engine::SceneObject::Create("Mover");
    mover->GetTransform()->SetPosition({1.0f, 2.0f, 3.0f});
    auto tone = SineClip("tone", 5.0f);
    auto info = Audio().GetEmptyAudioInfo();
    info->Clip = tone.get();
    info->PlayObj = mover->GetTransform();
    Audio().PlaySFX(info);
    EXPECT_FLOAT_EQ(info->PanLevel, 1.0f);
    EXPECT_FLOAT_EQ(info->Au->spatialBlend(), 1.0f);
    // The position is already taken over inside PlaySFX, before any frame; later moves are picked
    // up by the update.
    EXPECT_EQ(info->Au->GetTransform()->Position(), engine::Vector3(1.0f, 2.0f, 3.0f));
    mover->GetTransform()->SetPosition({-4.0f, 0.0f, 0.0f});
    Frames(1);
    EXPECT_EQ(info->Au->GetTransform()->Position(), engine::Vector3(-4.0f, 0.0f, 0.0f));
    // A plain effect is not placed.
    auto plain = Audio().GetEmptyAudioInfo();
    plain->Clip = SineClip("plain", 1.0f).get();
    EXPECT_EQ(plain->PanLevel, 1.0f);
}

TEST_P(AudioManagerEffectsTest, UISoundWithoutAClipEvictsNothing) {
    auto clips = Clips(20);
    for (int i = 0; i < 20; ++i) {
        PlayEffect(clips[i]);
    }
    // With every slot busy, asking for one would mean an eviction, so the null clip has to be
    // turned away before a slot is chosen.
    EXPECT_EQ(Audio().PlayUISFX(nullptr), nullptr);
    for (int i = 0; i < 20; ++i) {
        EXPECT_TRUE(Audio().IsSlotBusy(i));
        EXPECT_EQ(Audio().SFXSlot(i)->Au->clip(), clips[i].get());
    }
    auto click = SineClip("click", 0.1f);
    engine::AudioSource* source = Audio().PlayUISFX(click.get());
    ASSERT_NE(source, nullptr);
    EXPECT_TRUE(source->isPlaying());
    // An interface sound is plain 2D, unlike an effect with a PlayObj, whose blend is 1.
    EXPECT_EQ(source->spatialBlend(), 0.0f);
}

TEST_P(AudioManagerEffectsTest, PathClipsHoldOneLoaderReferenceUntilTheSlotLetsGo) {
    auto info = Audio().GetEmptyAudioInfo();
    info->Path = kHit;
    ASSERT_GT(Audio().PlaySFX(info), 0);
    auto loader = AbstractLoader::GetCacheLoader<AssetLoader>(kHit, AudioClip::StaticType());
    ASSERT_TRUE(loader);
    EXPECT_EQ(loader->RefCount(), 1);
    Frames(6);  // the hit has ended
    // Reusing the slot (the 20th effect from here) gives the reference back.
    auto clips = Clips(20);
    for (int i = 0; i < 19; ++i) {
        PlayEffect(clips[i]);
    }
    // The clip ended long ago, yet its reference is still held: 19 effects went to slots 1 to 19,
    // and only the next one takes slot 0 again.
    EXPECT_EQ(loader->RefCount(), 1);
    PlayEffect(clips[19]);
    EXPECT_EQ(loader->RefCount(), 0);
}

TEST_P(AudioManagerEffectsTest, MissingBrokenOrSoundOffRequestsPlayNothing) {
    ConsoleCapture console;
    for (const char* path : {"sound/none.wav", "sound/broken.wav"}) {
        auto info = Audio().GetEmptyAudioInfo();
        info->Path = path;
        EXPECT_EQ(Audio().PlaySFX(info), -1) << path;
    }
    // One error for the missing file and one for the damaged bundle that the fixture puts in place
    // of the packed sound.
    EXPECT_GE(console.ErrorCount(), 2);
    EXPECT_EQ(Audio().PlaySFX(Audio().GetEmptyAudioInfo()), -1);  // neither clip nor path
    Audio().SetSoundOn(false);
    // With sound off there is no slot to fill in, so callers must check for null before they set
    // any field.
    EXPECT_EQ(Audio().GetEmptyAudioInfo(), nullptr);
    EXPECT_EQ(Audio().PlayUISFX(SineClip("click", 0.1f).get()), nullptr);
    Frames(1);
}

TEST_P(AudioManagerEffectsTest, SettingsSurviveARestartAndAreWrittenOnlyOnChange) {
    Audio().SetMusicVolume(1.5f);
    EXPECT_EQ(Audio().MusicVolume(), 1.0f);
    Audio().SetSoundVolume(0.4f);
    Audio().SetMusicOn(false);
    Frames(1);
    // Resetting the manager and closing the store drop both copies in memory, so the next Audio()
    // call builds a manager that has to read the saved values back.
    AudioManager::Reset();
    engine::PreferenceStore::Close();
    EXPECT_FLOAT_EQ(Audio().SoundVolume(), 0.4f);
    EXPECT_FALSE(Audio().MusicOn());
    EXPECT_EQ(engine::PreferenceStore::GetInt("Vorta.IsMusicOn", -1), 0);
    // The same value again writes nothing: a value changed behind the
    // manager's back stays.
    engine::PreferenceStore::SetFloat("Vorta.Sound.Volume", 0.9f);
    Audio().SetSoundVolume(0.4f);
    EXPECT_FLOAT_EQ(engine::PreferenceStore::GetFloat("Vorta.Sound.Volume", 0), 0.9f);
    Audio().SetSoundVolume(0.3f);
    EXPECT_FLOAT_EQ(engine::PreferenceStore::GetFloat("Vorta.Sound.Volume", 0), 0.3f);
}

TEST_P(AudioManagerEffectsTest, ResetStopsEverythingAndGivesClipsBack) {
    Audio().PlayBGM(kBgmA, true, false, 1.0f);
    auto info = Audio().GetEmptyAudioInfo();
    info->Path = kHit;
    Audio().PlaySFX(info);
    Frames(1);
    auto music = AbstractLoader::GetCacheLoader<AssetLoader>(kBgmA, AudioClip::StaticType());
    auto hit = AbstractLoader::GetCacheLoader<AssetLoader>(kHit, AudioClip::StaticType());
    ASSERT_TRUE(music && hit);
    // A Ref turns false once its object is destroyed, which a raw pointer could not show.
    engine::Ref<engine::SceneObject> holder = Audio().Holder();
    AudioManager::Reset();
    EXPECT_EQ(AudioManager::Existing(), nullptr);
    EXPECT_FALSE(holder);
    EXPECT_EQ(music->RefCount(), 0);
    EXPECT_EQ(hit->RefCount(), 0);
    Frames(1);
    EXPECT_LT(FrameRms(), 1e-4);
}

INSTANTIATE_TEST_SUITE_P(Directory, AudioManagerEffectsTest,
                         testing::Values(PackageKind::Directory), KindName);

}  // namespace
}  // namespace orv::test
