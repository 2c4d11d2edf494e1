// Clip curves sampled into transforms through the Animation component:
// linear and Hermite keys, weights that mix two clips, cross-fades and clip
// events sent once per crossing.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/anim/Animation.h"
#include "engine/scene/Player.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"

namespace orv::engine::test {

namespace {

// Plays clips on a two-object rig in fixed steps of 0.1 s and compares the arm's transform, or the
// messages received by the root, with values worked out by hand. A test creates the Player, builds
// the Rig, adds clips under a name, starts them and then advances frames, since poses and events
// are checked after the player has run. The frame counts in the tests are times in tenths of a
// second, so changing the step invalidates the expected numbers.
constexpr float kDt = 0.1f;

void Frames(Player& player, int count) {
    for (int i = 0; i < count; ++i) {
        player.Frame(kDt);
    }
}

// Counts the clip events the object receives.
class EventLog : public Behaviour {
    ORV_TYPE(EventLog, Behaviour)
public:
    std::vector<std::string> received;

protected:
    bool OnMessage(std::string_view method, const std::string& argument) override {
        // Joins method and argument with a colon, so one string comparison covers both, as in
        // \"AnimationEvent:step\".
        received.push_back(std::string(method) + ":" + argument);
        return true;
    }
};

// Both keys hold the same value, so the pose does not depend on time and the tests see the effect
// of the weights alone.
std::shared_ptr<AnimationClip> Constant(const char* name, float x) {
    auto clip = std::make_shared<AnimationClip>(name, 1.0f, WrapMode::Loop);
    clip->SetCurve("arm", "localPosition.x", AnimationCurve::Linear(0, x, 1, x));
    return clip;
}

struct Rig {
    SceneObject* root = SceneObject::Create("hero");
    Transform* arm = SceneObject::Create("arm")->GetTransform();
    // Needs root, which is declared earlier and therefore initialised earlier.
    Animation* animation = root->AddComponent<Animation>();

    // Curves address the bone by the path \"arm\", so it has to be a child of the object that
    // carries the Animation.
    Rig() { arm->SetParent(root->GetTransform()); }
};

}  // namespace

TEST(ClipAnimation, ASampledBoneMatchesItsLinearAndHermiteCurvesByHand) {
    Player player;
    Rig rig;
    // The clip starts with length 0 and grows with its curves; the y curve's key at 2 s is the
    // latest.
    auto clip = std::make_shared<AnimationClip>("swing", 0.0f);
    ASSERT_TRUE(clip->SetCurve("arm", "localPosition.x", AnimationCurve::Linear(0, 0, 1, 2)));
    // Rises from 1 with slope 4, arrives at 3 with slope 0.
    ASSERT_TRUE(clip->SetCurve("arm", "localPosition.y",
                               AnimationCurve({{0, 1, 0, 4, KeyInterpolation::Hermite},
                                               {2, 3, 0, 0, KeyInterpolation::Hermite}})));
    ASSERT_TRUE(clip->SetCurve("arm", "localScale.z",
                               AnimationCurve({{0, 5, 0, 0, KeyInterpolation::Constant},
                                               {1, 7, 0, 0, KeyInterpolation::Constant}})));
    // An unknown property and an unknown component of a known one are refused by the return value.
    EXPECT_FALSE(clip->SetCurve("arm", "localColour.x", {}));
    EXPECT_FALSE(clip->SetCurve("arm", "localPosition.w", {}));
    EXPECT_FLOAT_EQ(2.0f, clip->length) << "the last key sets the length";
    rig.animation->AddClip(clip, "swing");
    rig.animation->Play("swing");
    Frames(player, 5);

    const float s = 0.25f;  // 0.5 s of a 2 s stretch
    // The slope is per second, so it is multiplied by the 2 s between the keys. The terms are
    // 0.84375 + 0.140625 * 8 + 0.15625 * 3 = 2.4375.
    const float hermite = (2 * s * s * s - 3 * s * s + 1) * 1 +
                          (s * s * s - 2 * s * s + s) * 2 * 4 + (-2 * s * s * s + 3 * s * s) * 3;
    const Vector3 at = rig.arm->LocalPosition();
    EXPECT_NEAR(1.0f, at.x, 1e-4f);
    EXPECT_NEAR(hermite, at.y, 1e-4f);
    EXPECT_FLOAT_EQ(5.0f, rig.arm->LocalScale().z) << "a constant key holds";

    // This brings the time to 2.5 s, past the end at 2 s.
    Frames(player, 20);
    EXPECT_FALSE(rig.animation->IsPlaying("swing"));
    EXPECT_NEAR(2.0f, rig.arm->LocalPosition().x, 1e-4f) << "a finished clip leaves its last pose";
}

TEST(ClipAnimation, BlendWeightsMixTwoClipsAndCrossFadeHandsOver) {
    Player player;
    Rig rig;
    rig.animation->AddClip(Constant("low", 2.0f), "low");
    rig.animation->AddClip(Constant("high", 4.0f), "high");
    rig.animation->Blend("low", 0.5f, 0.0f);
    rig.animation->Blend("high", 0.5f, 0.0f);
    Frames(player, 1);
    // Half of 2 plus half of 4 gives 3.
    EXPECT_NEAR(3.0f, rig.arm->LocalPosition().x, 1e-4f);

    rig.animation->Stop("high");
    // Clears the pose left by the earlier mix, so the remaining half weight blends 2 with 0 and
    // gives 1.
    rig.arm->SetLocalPosition({0, 0, 0});
    Frames(player, 1);
    EXPECT_NEAR(1.0f, rig.arm->LocalPosition().x, 1e-4f) << "half a clip over the rest pose";

    rig.animation->Play("low");
    rig.animation->CrossFade("high", 0.4f);
    // Two frames are 0.2 s of the 0.4 s fade, so both clips weigh one half. Three more pass its
    // end, which leaves the new clip alone and stops the old one.
    Frames(player, 2);
    EXPECT_NEAR(3.0f, rig.arm->LocalPosition().x, 1e-4f) << "halfway through the fade";
    Frames(player, 3);
    EXPECT_NEAR(4.0f, rig.arm->LocalPosition().x, 1e-4f);
    EXPECT_FALSE(rig.animation->IsPlaying("low"));
    EXPECT_TRUE(rig.animation->IsPlaying("high"));
}

TEST(ClipAnimation, AnEventFiresOncePerCrossing) {
    Player player;
    Rig rig;
    auto* log = rig.root->AddComponent<EventLog>();
    auto clip = std::make_shared<AnimationClip>("walk", 1.0f, WrapMode::Loop);
    // The events are added out of time order but must arrive in time order. The first lies between
    // the frames at 0.4 and 0.5 s, so it has to be caught by crossing and not by an exact match.
    clip->AddEvent({0.45f, "AnimationEvent", "step"});
    clip->AddEvent({0.0f, "AnimationEvent", "start"});
    rig.animation->AddClip(clip, "walk");
    rig.animation->Play("walk");
    Frames(player, 9);
    EXPECT_EQ((std::vector<std::string>{"AnimationEvent:start", "AnimationEvent:step"}),
              log->received);
    // From 0.9 s to 1.9 s the clip passes its start at 1.0 and the step at 1.45, adding two
    // messages.
    Frames(player, 10);
    EXPECT_EQ(4u, log->received.size()) << "once more each per lap";

    // At speed 30 one frame of 0.1 s covers 3 s of a clip 1 s long, yet the count rises by two and
    // not by six.
    rig.animation->GetState("walk")->speed = 30.0f;
    Frames(player, 1);
    EXPECT_EQ(6u, log->received.size()) << "a frame of three laps still sends each once";
}

}  // namespace orv::engine::test
