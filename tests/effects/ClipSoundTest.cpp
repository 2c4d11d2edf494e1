// Sounds of clips and effects through the real audio manager on a packed
// game: a clip's sound fills its slot from the controller (speed, volume,
// the "ult" clips' full volume), mute mode, and an effect's
// AudioController with delays, ends and speed changes.

#include <gtest/gtest.h>

#include <memory>

#include "effects/AnimParticleController.h"
#include "effects/AudioController.h"
#include "effects/ParticleController.h"
#include "engine/anim/Animation.h"
#include "engine/anim/ParticleSystem.h"
#include "tests/audio/AudioFixture.h"

namespace orv::test {
namespace {

using engine::SceneObject;

// Plays sounds through a running audio mixer and checks several stages of their path: the pair's
// play state, the slot (ClipInfo) it was given, the engine source behind that slot and, in places,
// the level of the mixed frame. AnimParticleController finds a record by clip name when Restart is
// called, so Record has to add it beforehand. Pairs and records are shared pointers, so a test
// reads the very objects the controllers change. The tone and the blip are handed over as bare
// pointers and stay owned by the fixture.
class ClipSoundTest : public AudioFixture {
protected:
    void SetUp() override {
        AudioFixture::SetUp();
        hero = SceneObject::Create("Hero");
        auto* anime = hero->AddComponent<engine::Animation>();
        for (const char* name : {"attack", "ult_blast"}) {
            anime->AddClip(std::make_shared<engine::AnimationClip>(name, 2.0f), name);
        }
        apc = hero->AddComponent<AnimParticleController>();
        apc->anime = anime;
        tone = SineClip("tone", 2.0f);
        // Short, so that a test can wait for its natural end while the longer tone is still
        // playing.
        blip = SineClip("blip", 0.25f);
    }
    // A record for the clip with one sound and one particle effect.
    std::shared_ptr<ClipParticlePair> Record(const char* clip) {
        auto record = std::make_shared<ClipParticlePair>(clip);
        auto sound = std::make_shared<AudioPair>();
        sound->source = tone.get();
        sound->volume = 0.5f;
        record->audios.push_back(sound);
        SceneObject* fx = SceneObject::Create("fx");
        auto* system = fx->AddComponent<engine::ParticleSystem>();
        // Keeps the system still until its controller starts it, so nothing plays merely because
        // the object was created.
        system->playOnAwake = false;
        auto particle = std::make_shared<ParticleDelayPair>();
        particle->particleConfig = fx->AddComponent<ParticleController>();
        particle->particleConfig->particles = {system};
        record->particles.push_back(particle);
        apc->clips.push_back(record);
        return record;
    }

    SceneObject* hero = nullptr;
    AnimParticleController* apc = nullptr;
    std::shared_ptr<engine::AudioClip> tone;
    std::shared_ptr<engine::AudioClip> blip;
};

TEST_P(ClipSoundTest, AClipsSoundTakesItsSettingsFromTheController) {
    for (const char* clip : {"attack", "ult_blast"}) {
        SCOPED_TRACE(clip);
        auto record = Record(clip);
        apc->audioVolumePercent = 0.8f;
        // Volume share and speed are set before Restart, and the new slot takes both: pitch 1.5,
        // and volume 0.5 from the pair times 0.8 from the controller, which is 0.4.
        apc->UpdateSpeed(1.5f);
        apc->Restart(clip, true);
        Frames(1);
        const auto& pair = record->audios[0];
        ASSERT_NE(pair->Ci(), nullptr);
        // Bound to the slot of the first play. The second Restart below ends that play, and the
        // last check must still read this slot rather than whatever pair->Ci() returns by then.
        const ClipInfo& slot = *pair->Ci();
        EXPECT_EQ(slot.Clip.Get(), tone.get());
        EXPECT_FLOAT_EQ(slot.Pitch, 1.5f);
        EXPECT_EQ(slot.Priority, AudioPriority::BATTLE_LAUNCH);
        EXPECT_FLOAT_EQ(slot.Volume, 0.4f);
        EXPECT_EQ(slot.PlayObj.Get(), hero->GetTransform());
        EXPECT_EQ(slot.IgnoreSysVolume, std::string(clip) == "ult_blast");
        // The pair's count agrees with the slot's while the pair holds it. In the AudioController
        // test further down, the count drops to -1 once the pair lets go.
        EXPECT_EQ(pair->RefTimes(), slot.refTimes);
        Frames(1);
        EXPECT_GT(FrameRms(), 0.01) << "heard";
        // The record's stop fades its sound out.
        apc->Restart(clip, true);
        Frames(20);
        EXPECT_FALSE(slot.Au->isPlaying());
        apc->clips.clear();
    }
}

TEST_P(ClipSoundTest, MuteKeepsSoundsOfLaterClipsSilentButNotTheirEffects) {
    auto record = Record("attack");
    apc->SetAudioMode(0);
    apc->Restart("attack", true);
    Frames(2);
    EXPECT_EQ(record->audios[0]->playState, PlayState::STOP);
    // A muted start takes no slot at all, rather than playing one at zero volume.
    EXPECT_EQ(record->audios[0]->Ci(), nullptr);
    EXPECT_EQ(record->particles[0]->playState, PlayState::PLAYING);
    EXPECT_LT(FrameRms(), 1e-4);
    apc->SetAudioMode(1);
    Frames(2);
    EXPECT_EQ(record->audios[0]->playState, PlayState::STOP) << "only later starts hear it";
    apc->Restart("attack", true);
    Frames(2);
    EXPECT_EQ(record->audios[0]->playState, PlayState::PLAYING);
    EXPECT_NE(record->audios[0]->Ci(), nullptr);
}

TEST_P(ClipSoundTest, AnEffectsSoundsStartAtOnceWithTheirOwnDelaysAndEnd) {
    SceneObject* fx = SceneObject::Create("fx");
    auto* system = fx->AddComponent<engine::ParticleSystem>();
    system->playOnAwake = false;
    auto* effect = fx->AddComponent<ParticleController>();
    effect->particles = {system};
    effect->delayTime = 1.0f;
    auto* sounds = fx->AddComponent<AudioController>();
    auto now = std::make_shared<AudioController::AudioPair>();
    now->source = blip.get();
    auto later = std::make_shared<AudioController::AudioPair>();
    later->source = tone.get();
    later->delayTime = 0.2f;
    sounds->audioPairs = {now, later};

    // No field links the effect to the AudioController. Sitting on the same object is enough for
    // Restart and Stop to reach it.
    effect->Restart();
    EXPECT_FALSE(system->isPlaying()) << "the particles wait their delay";
    EXPECT_EQ(now->playState, PlayState::PLAYING) << "the sounds do not";
    EXPECT_EQ(later->playState, PlayState::WAITING);
    Frames(2);
    EXPECT_EQ(later->playState, PlayState::PLAYING);
    ASSERT_NE(later->ci, nullptr);
    Frames(3);  // the 0.25 s blip has ended
    EXPECT_EQ(now->playState, PlayState::STOP);
    sounds->UpdateSpeed(2.0f);
    EXPECT_FLOAT_EQ(later->ci->Au->pitch(), 2.0f);
    // A sound that ran out keeps its ci, so this dereference is valid. Stop, in contrast, sets ci
    // to null.
    EXPECT_EQ(now->ci->Au->isPlaying(), false) << "an ended sound is left alone";

    // Copied first because Stop clears the pair's own pointer, and the source behind the slot is
    // still to be checked.
    auto slot = later->ci;
    effect->Stop();
    EXPECT_EQ(later->playState, PlayState::STOP);
    EXPECT_EQ(later->ci, nullptr);
    EXPECT_EQ(later->refTimes, -1);
    Frames(1);
    EXPECT_FALSE(slot->Au->isPlaying());
}

TEST_P(ClipSoundTest, AnAudioControllerCanStartWhenEnabledAndStopsWhenDisabled) {
    SceneObject* fx = SceneObject::Create("fx");
    // Inactive during set-up: becoming active is what starts the sounds, so the flag and the pairs
    // have to be in place before that.
    fx->SetActive(false);
    auto* sounds = fx->AddComponent<AudioController>();
    sounds->startOnEnable = true;
    auto pair = std::make_shared<AudioController::AudioPair>();
    pair->source = tone.get();
    pair->loop = true;
    sounds->audioPairs = {pair};
    fx->SetActive(true);
    // The sound starts inside SetActive, with no frame in between. This is an assert because the
    // next line dereferences ci.
    ASSERT_EQ(pair->playState, PlayState::PLAYING);
    EXPECT_TRUE(pair->ci->Loop);
    auto slot = pair->ci;
    fx->SetActive(false);
    EXPECT_EQ(pair->playState, PlayState::STOP);
    Frames(1);
    EXPECT_FALSE(slot->Au->isPlaying());

    // With sound switched off nothing starts and the pair stays stopped.
    Audio().SetSoundOn(false);
    fx->SetActive(true);
    EXPECT_EQ(pair->playState, PlayState::STOP);
}

INSTANTIATE_TEST_SUITE_P(Directory, ClipSoundTest, testing::Values(PackageKind::Directory),
                         KindName);

}  // namespace
}  // namespace orv::test
