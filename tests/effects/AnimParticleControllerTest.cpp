// The character controller: clip requests with delayed particle effects and
// extra clips at one playback speed, queued clips and their end callbacks,
// display effects, bones and material values.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "effects/AnimParticleController.h"
#include "engine/assets/Material.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "tests/effects/EffectScene.h"
#include "tests/support/ConsoleCapture.h"

namespace orv::test {
namespace {

// Builds clip records and reads back what is playing. The scene, the controller and the frame
// stepping come from EffectScene; a frame is 0.0625 s here, which the frame counts in the tests
// rely on.
class AnimParticleControllerTest : public EffectScene {
protected:
    // A record for clip with one particle pair per delay, each starting an
    // effect of its own (kept in effects).
    std::shared_ptr<ClipParticlePair> Record(const std::string& clip,
                                             std::vector<float> delays = {}) {
        auto record = std::make_shared<ClipParticlePair>(clip);
        for (float delay : delays) {
            auto pair = std::make_shared<ParticleDelayPair>();
            pair->delayDuration = delay;
            // The running count makes the names unique, for example attack0 and then attack1. The
            // list is never cleared, so an index into effects counts over the whole test and not
            // within one record.
            pair->particleConfig = MakeEffect(clip + std::to_string(effects.size()));
            effects.push_back(pair->particleConfig.Get());
            record->particles.push_back(pair);
        }
        // The controller finds a record by its clip name in this list, so it has to be added
        // before Restart is called for that clip.
        apc->clips.push_back(record);
        return record;
    }
    // Looks at the pair's state and at the particle system itself, since the controller could mark
    // a pair as playing without having started its effect.
    bool Started(const std::shared_ptr<ClipParticlePair>& record, int pair) const {
        return record->particles[pair]->playState == PlayState::PLAYING &&
               System(record->particles[pair]->particleConfig.Get())->isPlaying();
    }
    std::string PlayingBodyClip() const {
        // Checks the body clips by name, so extra clips such as attack_sub_1 do not count. The
        // empty string means that none of the three is playing.
        for (const char* name : {"idle", "attack", "skill"}) {
            if (anime->IsPlaying(name)) {
                return name;
            }
        }
        return "";
    }

    std::vector<ParticleController*> effects;
};

TEST_F(AnimParticleControllerTest, DelaysRunOnThePlaybackSpeed) {
    struct Case {
        float speed;
        float delay;
        int framesBefore;  // still waiting after these
        int framesToStart;
    };
    // 0.5 s at speed 2 is 0.25 s (4 frames); a delay of 0 starts in the first
    // frame after the request, never inside it.
    for (Case c : {Case{2.0f, 0.5f, 3, 4}, Case{1.0f, 0.5f, 7, 8}, Case{1.0f, 0.0f, 0, 1}}) {
        SCOPED_TRACE(testing::Message() << "speed " << c.speed << " delay " << c.delay);
        // Drops the record of the case before, which has the same clip name and could be found in
        // place of the new one.
        apc->clips.clear();
        auto record = Record("attack", {c.delay});
        apc->UpdateSpeed(c.speed);
        // The request only sets the pair to waiting, even with a delay of 0; the first frame
        // afterwards moves the timers.
        apc->Restart("attack", true);
        EXPECT_EQ(record->particles[0]->playState, PlayState::WAITING);
        // At speed 1 a delay of 0.5 s takes 8 frames of 0.0625 s, so the effect must still be
        // waiting after 7. The remaining frame is run next.
        Frames(c.framesBefore);
        EXPECT_FALSE(Started(record, 0));
        Frames(c.framesToStart - c.framesBefore);
        EXPECT_TRUE(Started(record, 0));
        // The effect runs at the controller's speed.
        EXPECT_FLOAT_EQ(System(effects.back())->simulationSpeed, c.speed);
    }
}

TEST_F(AnimParticleControllerTest, SpeedZeroHoldsTheDelaysInStep) {
    auto record = Record("idle", {0.25f, 0.5f});
    apc->Restart("idle", true);
    Frames(2);  // 0.125 s of both delays gone
    // Speed 0 stops the timers but does not reset them: the 0.125 s already gone still counts when
    // the speed returns.
    apc->UpdateSpeed(0.0f);
    Frames(20);
    EXPECT_EQ(record->particles[0]->playState, PlayState::WAITING);
    EXPECT_EQ(anime->GetState("idle")->time, 2 * kDt) << "the body clip froze too";
    apc->UpdateSpeed(1.0f);
    // Two more frames bring the total to 0.25 s, which starts the first pair. Four more reach 0.5
    // s and start the second.
    Frames(2);
    EXPECT_TRUE(Started(record, 0));
    EXPECT_FALSE(Started(record, 1));
    Frames(4);
    EXPECT_TRUE(Started(record, 1));
}

TEST_F(AnimParticleControllerTest, QueuedClipsFollowEachEndAndTheQueueEmptiesAtTheLast) {
    int ends = 0;
    std::vector<std::string> playing;
    apc->onAnimEnd = [&] { ++ends; };
    apc->Restart("skill", true);
    // Queued clips wait for the end of the one before, so skill plays first, then attack, then
    // skill again.
    apc->CrossFadeQueued("attack");
    apc->CrossFadeQueued("nope");  // not a clip of the component: ignored
    apc->CrossFadeQueued("skill");
    // Slots 0 and 1 hold attack and skill. The unknown clip took no slot, so the third is still
    // empty.
    ASSERT_EQ(apc->FadeList()[2], "");
    // The limit of 64 frames, or 4 s, keeps a lost end callback from hanging the test.
    for (int i = 0; i < 64 && ends < 3; ++i) {
        int before = ends;
        Frames(1);
        // Samples the clip in the very frame in which an end is reported, so the list shows that
        // the next clip has already begun by then. After the last end nothing plays.
        if (ends != before) {
            playing.push_back(PlayingBodyClip());
        }
    }
    EXPECT_EQ(playing, (std::vector<std::string>{"attack", "skill", ""}));
    EXPECT_EQ(apc->GetPlayState(), PlayState::STOP);
    EXPECT_EQ(apc->FadeIndex(), 0);
    // The emptied queue is back to five blank slots and index 0, ready to be filled from the
    // start.
    EXPECT_EQ(apc->FadeList(), std::vector<std::string>(5));
    Frames(20);
    EXPECT_EQ(ends, 3) << "one callback per end";
}

TEST_F(AnimParticleControllerTest, TheQueueDoublesWhenFull) {
    for (int i = 0; i < 6; ++i) {
        // Six requests go into five slots, so the last one makes the list grow to ten. The sixth
        // has i = 5, which is odd, and so lands in slot 5 as attack, with slot 6 still blank.
        apc->CrossFadeQueued(i % 2 ? "attack" : "skill");
    }
    ASSERT_EQ(apc->FadeList().size(), 10u);
    EXPECT_EQ(apc->FadeList()[5], "attack");
    EXPECT_EQ(apc->FadeList()[6], "");
}

TEST_F(AnimParticleControllerTest, AnEndIsReportedOnceInTheNextFrame) {
    for (bool unknownClip : {false, true}) {
        SCOPED_TRACE(unknownClip ? "unknown clip" : "Stop");
        int ends = 0;
        apc->onAnimEnd = [&] { ++ends; };
        // A request for an unknown clip also counts as ended, so code that waits for the callback
        // is not left hanging.
        apc->Restart(unknownClip ? "nope" : "idle", true);
        Frames(1);
        if (!unknownClip) {
            ASSERT_EQ(ends, 0);
            apc->Stop();
            // Stop does not call back from inside itself; the report comes with the next frame, as
            // it does for an unknown clip.
            EXPECT_EQ(ends, 0);
            Frames(1);
        }
        EXPECT_EQ(ends, 1);
        // Further frames must not report the same end again.
        Frames(3);
        EXPECT_EQ(ends, 1);
    }
}

TEST_F(AnimParticleControllerTest, ThePreviousRecordsStartedEffectsRunUntilTheNextRecord) {
    // These calls fix the indexes used below: effects 0 and 1 belong to idle, effect 2 to attack.
    auto idle = Record("idle", {0.0f, 1.0f});
    auto attack = Record("attack", {0.0f});
    apc->Restart("idle", false);
    Frames(1);
    ASSERT_TRUE(Started(idle, 0));
    // Without the interrupt flag the idle record becomes the previous one and is not stopped.
    apc->Restart("attack", false);
    // Twenty frames are 1.25 s, longer than the 1 s delay of idle's second pair. It would have
    // started by now if its timer were still running.
    Frames(20);
    EXPECT_TRUE(Started(idle, 0)) << "started effects of the previous record run on";
    EXPECT_EQ(idle->particles[1]->playState, PlayState::WAITING)
        << "only the current record's timers advance";
    EXPECT_TRUE(Started(attack, 0));
    apc->Restart("skill", false);  // no record: both keep running
    EXPECT_TRUE(Started(idle, 0));
    // Now attack itself is the previous record and idle lies two requests back, so the effects of
    // idle stop here.
    apc->Restart("attack", false);
    EXPECT_FALSE(System(effects[0])->isPlaying()) << "the record before the previous is stopped";
    EXPECT_EQ(idle->particles[0]->playState, PlayState::STOP);
    apc->Restart("idle", true);
    EXPECT_FALSE(System(effects[2])->isPlaying()) << "interupt stops the current record";
}

TEST_F(AnimParticleControllerTest, ExtraClipsBlendOnTopAndReplayFromTheStart) {
    // The test owns the clip, and the pairs below are given a plain pointer, so it has to live
    // until the end of the test.
    auto swing = std::make_shared<engine::AnimationClip>("swing", 2.0f);
    auto record = Record("attack");
    auto extra = std::make_shared<AnimationPair>();
    extra->source = swing.get();
    extra->delayDuration = 0.125f;
    record->animations.push_back(extra);
    auto other = Record("skill");
    // Uses the same source clip in a second record, to show that each use gets a state name of its
    // own.
    auto otherExtra = std::make_shared<AnimationPair>();
    otherExtra->source = swing.get();
    other->animations.push_back(otherExtra);

    apc->UpdateSpeed(2.0f);
    apc->Restart("attack", true);
    EXPECT_EQ(extra->StateName(), "attack_sub_1");
    // The source clip's legacy flag is still off after the extra clip has been added.
    EXPECT_FALSE(swing->legacy);
    // The delay of 0.125 s at speed 2 takes 0.0625 s, so one frame is enough to start the extra
    // clip.
    Frames(1);
    EXPECT_TRUE(anime->IsPlaying("attack_sub_1"));
    EXPECT_TRUE(anime->IsPlaying("attack")) << "the extra clip runs on top";
    EXPECT_FLOAT_EQ(anime->GetState("attack_sub_1")->speed, 2.0f);
    Frames(2);
    // Replaying the clip starts the body from 0 and sets the extra clip waiting again. Its state
    // is reused, so the name keeps the number 1.
    apc->Restart("attack", true);
    EXPECT_EQ(extra->StateName(), "attack_sub_1") << "added once";
    EXPECT_EQ(anime->GetState("attack")->time, 0.0f);
    EXPECT_FALSE(anime->IsPlaying("attack_sub_1")) << "the body clip's start ended it";
    Frames(1);
    EXPECT_TRUE(anime->IsPlaying("attack_sub_1"));
    EXPECT_FLOAT_EQ(anime->GetState("attack_sub_1")->time, 0.0f) << "started this frame";
    apc->Restart("skill", true);
    // The number runs on across records: this is the first extra clip of skill, yet it gets 2.
    EXPECT_EQ(otherExtra->StateName(), "skill_sub_2");
}

TEST_F(AnimParticleControllerTest, DisplayEffectsShowByModeAndHideInTheirActions) {
    engine::SceneObject* templates = engine::SceneObject::Create("Templates");
    ParticleController* aura = MakeEffect("aura", templates);
    aura->displayMode = ParticleController::DisplayMode::Both;
    aura->hideInActions = {"skill"};
    MakeEffect("battle_only", templates)->displayMode = ParticleController::DisplayMode::Battle;
    // Setting the paths creates nothing; the effects appear when LoadParticles finds their
    // templates by name.
    apc->SetDisplayPaths({"aura", "battle_only", "missing"});
    ASSERT_TRUE(apc->displayParticles.empty());

    ConsoleCapture console;
    // Without a node to hold them, the copies are put under the hero.
    apc->LoadParticles(templates->GetTransform(), nullptr);
    EXPECT_TRUE(console.Contains("load particle.clipParticlePath error:Hero missing"));
    // The list grew to the paths instead of being written past its end.
    ASSERT_EQ(apc->displayParticles.size(), 3u);
    ParticleController* shownAura = apc->displayParticles[0].Get();
    ParticleController* battleOnly = apc->displayParticles[1].Get();
    ASSERT_TRUE(shownAura && battleOnly);
    // The missing template leaves an empty entry at its index, so the list stays in step with the
    // paths and readers must expect a null in it.
    EXPECT_FALSE(apc->displayParticles[2]);
    EXPECT_EQ(shownAura->GetSceneObject()->GetTransform()->Parent(), hero->GetTransform());
    EXPECT_EQ(shownAura->bone.Get(), hero->GetTransform());

    // The object being active is not enough, since an effect could be visible but stopped or
    // paused.
    auto shown = [](ParticleController* effect) {
        return effect->GetSceneObject()->ActiveSelf() && System(effect)->isPlaying();
    };
    // Display mode suits the aura, which is set to Both, but not the effect meant for battle
    // alone.
    apc->UpdateDisplayParticle(ParticleController::DisplayMode::Display);
    EXPECT_TRUE(shown(shownAura));
    EXPECT_FALSE(battleOnly->GetSceneObject()->ActiveSelf());
    apc->UpdateDisplayParticle(ParticleController::DisplayMode::Battle);
    EXPECT_TRUE(shown(shownAura));
    EXPECT_TRUE(shown(battleOnly));
    // The same mode again re-anchors without playing again.
    shownAura->Pause();
    apc->UpdateDisplayParticle(ParticleController::DisplayMode::Battle);
    EXPECT_TRUE(System(shownAura)->isPaused());

    apc->Restart("skill", true);
    // No record for skill is in the controller's list, so one is handed over directly and becomes
    // what is being played before the display effects are updated.
    apc->PlayClipPair(std::make_shared<ClipParticlePair>("skill"), true);
    // The mode is the same as before, yet the aura goes, so the actions that hide an effect are
    // checked even without a change of mode.
    apc->UpdateDisplayParticle(ParticleController::DisplayMode::Battle);
    EXPECT_FALSE(shownAura->GetSceneObject()->ActiveSelf()) << "hidden in its actions";
    EXPECT_TRUE(shown(battleOnly));
    apc->UpdateDisplayParticle(ParticleController::DisplayMode::None);
    EXPECT_FALSE(battleOnly->GetSceneObject()->ActiveSelf());
}

TEST_F(AnimParticleControllerTest, LoadParticlesCopiesTheTemplatesOfParticlePairs) {
    engine::SceneObject* templates = engine::SceneObject::Create("Templates");
    MakeEffect("spark", templates)->attachBone = ParticleController::Bone::LeftHand;
    auto record = Record("attack");
    auto pair = std::make_shared<ParticleDelayPair>();
    // The pair has a path but no effect yet; LoadParticles has to find the template and fill in
    // particleConfig with a copy.
    pair->clipParticlePath = "spark";
    record->particles.push_back(pair);
    // The bones must be set before loading, because the copy is tied to its bone at that moment.
    apc->bones = {Bone("Root"), Bone("LeftHand")};
    engine::SceneObject* node = engine::SceneObject::Create("Effects");
    apc->LoadParticles(templates->GetTransform(), node);
    ParticleController* copy = pair->particleConfig.Get();
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetSceneObject()->Name(), "spark");
    EXPECT_EQ(copy->GetSceneObject()->GetTransform()->Parent(), node->GetTransform());
    EXPECT_EQ(copy->bone.Get(), Bone("LeftHand"));
    // The copy must drive the particle system on its own object; a reference left on the template
    // would play the wrong one.
    EXPECT_EQ(System(copy)->GetSceneObject(), copy->GetSceneObject()) << "its own system";
    apc->Restart("attack", true);
    Frames(1);
    EXPECT_TRUE(System(copy)->isPlaying());
}

TEST_F(AnimParticleControllerTest, BonesAreFoundByEnumerationValueOrName) {
    // The null entry stands for an unassigned bone and must be skipped by the search.
    apc->bones = {nullptr, Bone("Root"), Bone("LeftHand"), Bone("Head")};
    EXPECT_EQ(apc->GetBoneTransform(ParticleController::Bone::LeftHand), Bone("LeftHand"));
    // The list has four entries, so 11 cannot be an index into it: the value is turned into a bone
    // name and the name is looked up.
    EXPECT_EQ(apc->GetBoneTransform(11), Bone("Head"));
    EXPECT_EQ(apc->GetBoneTransform("Root"), Bone("Root"));
    // A bone that is not in the list gives null, which callers have to handle.
    EXPECT_EQ(apc->GetBoneTransform(ParticleController::Bone::Chest), nullptr);
    // A value outside the enumeration becomes its own digits, so it simply matches no ordinary
    // bone name.
    EXPECT_EQ(ParticleController::BoneName(42), "42");
}

TEST_F(AnimParticleControllerTest, MaterialValuesGoThroughOneBlockPerSkinnedRenderer) {
    std::vector<engine::SkinnedMeshRenderer*> renderers;
    auto material = std::make_shared<engine::Material>();
    for (const char* name : {"body", "cape"}) {
        engine::SceneObject* part = engine::SceneObject::Create(name);
        part->GetTransform()->SetParent(hero->GetTransform(), false);
        renderers.push_back(part->AddComponent<engine::SkinnedMeshRenderer>());
        // Both renderers share one material, so a change that leaked into it would show on both;
        // the check near the end relies on this.
        renderers.back()->SetSharedMaterial(material.get());
    }
    apc->SetMaterialFloat("_Flash", 1.0f);  // nothing before the blocks exist
    EXPECT_FALSE(renderers[0]->HasPropertyBlock());

    apc->SetMaterialPropertyBlocks();
    ASSERT_EQ(apc->MeshRenderers().size(), 2u);
    EXPECT_FALSE(renderers[1]->castShadows());
    EXPECT_FALSE(renderers[1]->receiveShadows);
    apc->SetMaterialFloat("_Flash", 0.5f);
    // Called without a colour, the setter writes all zeros, alpha included.
    apc->SetMaterialColor("_Tint");
    apc->SetMaterialVector4("_Dir", {1, 2, 3, 4});
    engine::MaterialPropertyBlock block;
    // Reads the second renderer here and the first one further down, to show that the values reach
    // more than one renderer.
    renderers[1]->GetPropertyBlock(block);
    EXPECT_FLOAT_EQ(block.GetFloat("_Flash"), 0.5f);
    EXPECT_EQ(block.GetColor("_Tint"), engine::Color(0, 0, 0, 0));
    EXPECT_EQ(block.GetVector("_Dir"), engine::Vector4(1, 2, 3, 4));
    apc->SetMaterialColor("_Tint", engine::Color(1, 0, 0, 1));
    renderers[0]->GetPropertyBlock(block);
    EXPECT_EQ(block.GetColor("_Tint"), engine::Color(1, 0, 0, 1));
    // Integers take another way than the other values: they are set on the renderer's own material
    // instance, not in the property block.
    apc->SetMaterialInt("_Mode", 3);
    EXPECT_EQ(renderers[0]->materials()[0]->GetInt("_Mode"), 3);
    EXPECT_EQ(material->GetInt("_Mode"), 0) << "the shared material is not changed";

    // A destroyed renderer drops the tables; collecting again finds the rest.
    engine::Object::DestroyImmediate(renderers[0]);
    // The setter meets the destroyed renderer and clears the whole table instead of skipping one
    // entry. Values set after that reach no renderer until the blocks are collected again.
    apc->SetMaterialFloat("_Flash", 0.25f);
    EXPECT_TRUE(apc->MeshRenderers().empty());
    apc->SetMaterialPropertyBlocks();
    EXPECT_EQ(apc->MeshRenderers().size(), 1u);
}

}  // namespace
}  // namespace orv::test
