// The effect controller: delayed restarts, pause and resume, speed through
// the systems and the renderers' blocks, the fade floor, bone following and
// quality levels.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "effects/ParticleController.h"
#include "effects/ParticleEventHook.h"
#include "effects/ParticleProjectileFadeOut.h"
#include "engine/anim/Animation.h"
#include "tests/effects/EffectScene.h"

namespace orv::test {
namespace {

// Stands in for the script particle-event component.
class SpeedProbe : public ParticleEventHook {
    ORV_TYPE(SpeedProbe, ParticleEventHook)
public:
    void UpdateSpeed(float speed) override { received = speed; }
    // -1 means that no speed has arrived; the tests send positive speeds only, so the two can't be
    // mixed up.
    float received = -1.0f;
};

// Each test gets a new "hit" effect in the base fixture's scene. Frames steps 1/16 s at a time, so
// 16 frames make a second in the counts below.
class ParticleControllerTest : public EffectScene {
protected:
    void SetUp() override {
        EffectScene::SetUp();
        effect = MakeEffect("hit");
    }
    ParticleController* effect = nullptr;
};

TEST_F(ParticleControllerTest, ADelayedRestartWaitsOnEffectTimeAndStopCancelsIt) {
    effect->delayTime = 0.5f;
    effect->UpdateSpeed(2.0f);
    effect->Restart();
    Frames(3);
    EXPECT_FALSE(System(effect)->isPlaying());
    Frames(1);  // 0.25 s at speed 2
    EXPECT_TRUE(System(effect)->isPlaying());
    EXPECT_FLOAT_EQ(System(effect)->simulationSpeed, 2.0f);
    EXPECT_EQ(effect->DuringTime(), -1.0f);

    effect->Stop();
    effect->Restart();
    // Two frames are 0.125 s, so the second delay is still running when Stop arrives. The 20
    // frames after it last 1.25 s, long enough for a delay that was not cancelled to run out.
    Frames(2);
    effect->Stop();
    Frames(20);
    EXPECT_FALSE(System(effect)->isPlaying()) << "a stopped delay never starts";
    EXPECT_EQ(System(effect)->particleCount(), 0);
}

TEST_F(ParticleControllerTest, SpeedReachesSystemsBlocksAndTheEventComponent) {
    auto* probe = effect->GetSceneObject()->AddComponent<SpeedProbe>();
    effect->Restart();
    // This is only 0.005 away from the current speed of 1, so nothing is passed on and the probe
    // keeps its -1.
    effect->UpdateSpeed(1.005f);
    EXPECT_FLOAT_EQ(effect->Speed(), 1.0f) << "changes below 0.01 are ignored";
    EXPECT_EQ(probe->received, -1.0f);
    effect->UpdateSpeed(1.5f);
    EXPECT_FLOAT_EQ(System(effect)->simulationSpeed, 1.5f);
    EXPECT_FLOAT_EQ(BlockValue(effect, ParticleController::Timescale), 1.5f);
    engine::MaterialPropertyBlock applied;
    effect->Psrs()[0]->GetPropertyBlock(applied);
    EXPECT_FLOAT_EQ(applied.GetFloat(ParticleController::Timescale), 1.5f);
    EXPECT_FLOAT_EQ(probe->received, 1.5f);
}

TEST_F(ParticleControllerTest, PauseThenPlayResumesAtTheSpeedBefore) {
    auto* animation = effect->GetSceneObject()->AddComponent<engine::Animation>();
    animation->AddClip(std::make_shared<engine::AnimationClip>("spin", 4.0f), "spin");
    effect->animations = {animation};
    effect->Restart();
    effect->UpdateSpeed(2.0f);
    Frames(2);
    effect->Pause();
    EXPECT_TRUE(System(effect)->isPaused());
    // Pausing sets the animation state's speed to 0, so the 2 can't be read back from there; Play
    // has to restore it from a value kept elsewhere.
    EXPECT_EQ(animation->GetState("spin")->speed, 0.0f);
    const int count = System(effect)->particleCount();
    Frames(8);
    EXPECT_EQ(System(effect)->particleCount(), count);
    effect->Play();
    EXPECT_TRUE(System(effect)->isPlaying());
    EXPECT_FLOAT_EQ(System(effect)->simulationSpeed, 2.0f);
    EXPECT_FLOAT_EQ(animation->GetState("spin")->speed, 2.0f);
    // Stop leaves the animation on its last frame rather than rewinding it.
    effect->Stop();
    EXPECT_FLOAT_EQ(animation->GetState("spin")->normalizedTime(), 0.99f);
}

// The alpha is 1 - faded / 2 with a floor of 0.05, and it is written one frame late. Step 31 shows
// 30 frames, 1.875 s, which gives 0.0625. Step 32 shows 1.9375 s, which would give 0.03125, so the
// floor takes over.
TEST_F(ParticleControllerTest, FadeOutIsLinearDownToTheFloorUntilInitState) {
    effect->Restart();
    effect->FadeOut(2.0f);
    // Each after-update step writes the alpha of the time faded so far.
    Frames(17);  // the 17th step shows 16 frames = 1 s of fade
    EXPECT_FLOAT_EQ(BlockValue(effect, ParticleController::SystemAlpha), 0.5f);
    Frames(14);  // 1.875 s
    EXPECT_NEAR(BlockValue(effect, ParticleController::SystemAlpha), 0.0625f, 1e-6);
    Frames(1);
    EXPECT_FLOAT_EQ(BlockValue(effect, ParticleController::SystemAlpha), 0.05f);
    Frames(40);
    EXPECT_FLOAT_EQ(BlockValue(effect, ParticleController::SystemAlpha), 0.05f);
    effect->InitState();
    EXPECT_FLOAT_EQ(BlockValue(effect, ParticleController::SystemAlpha), 1.0f);
    // A paused effect does not fade.
    effect->FadeOut(2.0f);
    effect->Pause();
    Frames(10);
    // Still the full 2 s: the pause came before any frame could use up part of the fade.
    EXPECT_FLOAT_EQ(effect->FadeTimer(), 2.0f);
}

TEST_F(ParticleControllerTest, FollowingABoneTracksItAndHidesWithAShrunkBone) {
    effect->followPosition = true;
    effect->followRotation = true;
    effect->rotationEnum = ParticleController::RotationEnum::FollowBone;
    effect->attachBone = ParticleController::Bone::Head;
    effect->AttachOnBone(hero->GetTransform());  // no bones listed: found by name
    engine::Transform* head = Bone("Head");
    ASSERT_EQ(effect->bone.Get(), head);
    effect->Restart();
    engine::Transform* self = effect->GetSceneObject()->GetTransform();
    // Each pass moves and turns the head and then runs one frame, because the effect catches up
    // during a frame and not at the moment the bone changes.
    for (int i = 1; i <= 3; ++i) {
        head->SetLocalPosition({float(i), 2.0f * i, 0});
        head->SetLocalEulerAngles({0, 30.0f * i, 0});
        Frames(1);
        EXPECT_LT(engine::Vector3::Distance(self->Position(), head->Position()), 1e-5f);
        EXPECT_LT(engine::Vector3::Distance(self->Forward(), head->Forward()), 1e-5f);
    }
    // A bone shrunk to 0.1 passes its scale on, so the effect shrinks along with it. One frame
    // after the bone is back at 1, so is the effect.
    head->SetLocalScale({0.1f, 0.1f, 0.1f});
    Frames(1);
    EXPECT_EQ(self->LocalScale(), engine::Vector3(0.1f, 0.1f, 0.1f));
    head->SetLocalScale({1, 1, 1});
    Frames(1);
    EXPECT_EQ(self->LocalScale(), engine::Vector3::one);

    // Without followPosition the position kept at InitState stays.
    effect->followPosition = false;
    effect->InitState();
    // A copy of the head's position as InitState found it. The head then moves away, and the
    // effect must stay at the copied place.
    const engine::Vector3 kept = head->Position();
    head->SetLocalPosition({9, 9, 9});
    Frames(1);
    EXPECT_EQ(self->Position(), kept);
}

TEST_F(ParticleControllerTest, AttachOnBoneAsksTheCharacterControllerFirst) {
    engine::Transform* hand = Bone("LeftHand");
    apc->bones = {hand};
    struct Case {
        ParticleController::Bone attach;
        std::string extra;
        engine::Transform* expected;
    };
    // Only the left hand is in the character controller's list, so Head has to be found by name,
    // and Chest, found neither way, gives null. With None the extra bone's name decides; if that
    // is empty too, or for Root, the bone is the transform passed in.
    for (const Case& c : {Case{ParticleController::Bone::LeftHand, "", hand},
                          Case{ParticleController::Bone::None, "LeftHand", hand},
                          Case{ParticleController::Bone::None, "", hero->GetTransform()},
                          Case{ParticleController::Bone::Root, "", hero->GetTransform()},
                          Case{ParticleController::Bone::Head, "", Bone("Head")},
                          Case{ParticleController::Bone::Chest, "", nullptr}}) {
        SCOPED_TRACE(ParticleController::BoneName(static_cast<int>(c.attach)) + " " + c.extra);
        // Cleared so that the bone from the case before can't pass for this one's result, above
        // all in the last case, which expects null.
        effect->bone = nullptr;
        effect->attachBone = c.attach;
        effect->extraBone = c.extra;
        effect->AttachOnBone(hero->GetTransform());
        EXPECT_EQ(effect->bone.Get(), c.expected);
    }
}

TEST_F(ParticleControllerTest, QualityLevelsSwitchTheirChildrenAndRefillTheLists) {
    engine::SceneObject* root = effect->GetSceneObject();
    effect->SetQuality("high");  // no "low" child yet: nothing
    EXPECT_EQ(effect->particles.size(), 1u);
    engine::SceneObject* levels[3];
    const char* names[3] = {"full", "high", "low"};
    for (int i = 0; i < 3; ++i) {
        levels[i] = MakeEffect(names[i], root)->GetSceneObject();
    }
    struct Case {
        const char* quality;
        bool full, high, low;
    };
    // Levels add up: full shows all three, high shows high and low, low only itself. A name that
    // is no level, such as "ultra", turns all three off just as "no" does. Going from "high" to
    // "full" also shows that a level switched off comes back on.
    for (Case c : {Case{"high", false, true, true}, Case{"full", true, true, true},
                   Case{"low", false, false, true}, Case{"no", false, false, false},
                   Case{"ultra", false, false, false}}) {
        SCOPED_TRACE(c.quality);
        effect->SetQuality(c.quality);
        EXPECT_EQ(levels[0]->ActiveSelf(), c.full);
        EXPECT_EQ(levels[1]->ActiveSelf(), c.high);
        EXPECT_EQ(levels[2]->ActiveSelf(), c.low);
        // Every system below, inactive ones included.
        EXPECT_EQ(effect->particles.size(), 4u);
    }
}

TEST_F(ParticleControllerTest, InitStateShowsTheProjectilePartsAndEnablesTheEventComponent) {
    engine::SceneObject* root = effect->GetSceneObject();
    engine::SceneObject* head = engine::SceneObject::Create("arrowhead");
    head->GetTransform()->SetParent(root->GetTransform(), false);
    head->SetActive(false);
    // The null entry is an empty slot that InitState has to pass over while still showing the
    // arrowhead.
    root->AddComponent<ParticleProjectileFadeOut>()->HideImmediate = {head, nullptr};
    auto* probe = root->AddComponent<SpeedProbe>();
    probe->SetEnabled(false);
    effect->InitState();
    EXPECT_TRUE(head->ActiveSelf());
    EXPECT_TRUE(probe->Enabled());
}

}  // namespace
}  // namespace orv::test
