/*
 * Checks how the battle camera frames a set of heroes. An update works out a pose for a hidden
 * target camera, and the real camera then moves and turns toward that pose. A test reports its
 * heroes first, then calls UpdateCamera, and runs a player frame where time has to pass. SetUp
 * fixes the screen, the view angle and the height, so expected values follow from simple geometry.
 * Tests that look only at the centre or the movement set HeightMin and HeightMax both to 10, which
 * rules out zooming.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/PostProcessVolume.h"
#include "engine/scene/Player.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "render/BattleCamera.h"

namespace orv::render {
namespace {

using engine::Camera;
using engine::Quaternion;
using engine::SceneObject;
using engine::Transform;
using engine::Vector3;

// Tangent of half the 60-degree vertical view. At distance 10 the half height is about 5.77, and
// the 2:1 screen doubles that to a half width of about 11.55.
constexpr float kTan30 = 0.57735027f;
// Half the view's width at distance 10 on a 2:1 screen with a 60-degree view.
constexpr float kHalfWidthAt10 = 10.0f * kTan30 * 2.0f;

// A battle camera 10 units above the origin looking straight down.
class BattleCameraTest : public ::testing::Test {
protected:
    // The order matters: the target camera takes over the field of view, so that is set before
    // CreateCamera, and InitHeight is set before InitCamera. The closing frame leaves a time step
    // of 0.1 s for the first UpdateCamera of a test.
    void SetUp() override {
        engine::Screen::SetResolution(200, 100, true);
        SceneObject* object = SceneObject::Create("BattleCam");
        object->GetTransform()->SetPositionAndRotation({0, 10, 0}, Quaternion::Euler(90, 0, 0));
        object->AddComponent<Camera>()->fieldOfView = 60.0f;
        battle = object->AddComponent<BattleCamera>();
        battle->InitHeight = 10.0f;
        battle->CreateCamera();
        battle->InitCamera();
        player.Frame(0.1f);
    }
    // The resolution is global state and would otherwise carry over into other tests.
    void TearDown() override { engine::Screen::Reset(); }

    Transform* Unit(const Vector3& position) {
        SceneObject* object = SceneObject::Create("Hero");
        object->GetTransform()->SetPosition(position);
        return object->GetTransform();
    }
    // Index -1 with no transform drops the heroes reported so far and starts a new set. Without
    // it, slots filled by an earlier set would still count.
    void NewSet(const std::vector<Transform*>& units, float radius = 0.0f) {
        battle->SetHeroTransform(-1, nullptr, 0, 0);
        for (int i = 0; i < static_cast<int>(units.size()); ++i) {
            battle->SetHeroTransform(i, units[i], radius, 0.0f);
        }
    }
    Transform* Self() { return battle->GetTransform(); }

    engine::Player player;
    BattleCamera* battle = nullptr;
};

TEST_F(BattleCameraTest, TheTargetCameraIsAHiddenCopy) {
    Camera* target = battle->TargetCamera();
    ASSERT_NE(nullptr, target);
    EXPECT_EQ("pos_test_camera", target->Name());
    // The copy exists only to hold a pose and do projections: it is inactive, has no layers in its
    // mask and clears nothing, so it leaves the picture alone.
    EXPECT_FALSE(target->GetSceneObject()->ActiveSelf());
    EXPECT_EQ(0, target->cullingMask);
    EXPECT_EQ(engine::CameraClearFlags::Nothing, target->clearFlags);
    EXPECT_FLOAT_EQ(60.0f, target->fieldOfView);
    EXPECT_TRUE(Vector3::Approximately(Vector3(0, 10, 0), target->GetTransform()->Position()));
    battle->InitCamera();  // a second call makes no second camera
    EXPECT_EQ(target, battle->TargetCamera());
}

TEST_F(BattleCameraTest, HeightGrowsOrShrinksByTheShareTheHeroesFill) {
    struct Case {
        float share;  // of the half-view the heroes reach
        float height;
    };
    // Outside the margin the height is scaled so that the heroes fill 0.95 of the half view. From
    // 10, a share of 1.05 gives about 11.05 and 0.80 about 8.42, while 1.30 would give 13.68 and
    // 0.40 would give 4.21, both beyond the limits.
    const std::vector<Case> cases = {
        {0.97f, 10.0f},                  // inside the margin: kept
        {1.05f, 10.0f * 1.05f / 0.95f},  // grows
        {0.80f, 10.0f * 0.80f / 0.95f},  // shrinks
        {1.30f, 12.0f},                  // clamped to HeightMax
        {0.40f, 8.0f},                   // clamped to HeightMin
    };
    Transform* hero = Unit({0, 0, 0});
    for (const Case& c : cases) {
        battle->InitCamera();
        // The previous case left the target at another height. Each ratio is taken from 10, so it
        // is put back first.
        battle->TargetCamera()->GetTransform()->SetPosition({0, 10, 0});
        // The hero stands at the origin, so its radius alone sets how far it reaches: a share of
        // 1.05 means a radius of about 12.12.
        NewSet({hero}, c.share * kHalfWidthAt10);
        battle->UpdateCamera(true, true, true);
        EXPECT_NEAR(c.height, battle->CameraHeight(), 1e-3f) << c.share;
        EXPECT_TRUE(Vector3::Approximately(
            Vector3(0, c.height, 0), battle->TargetCamera()->GetTransform()->Position(), 1e-3f));
    }
}

TEST_F(BattleCameraTest, NoHeroesKeepTheHeightAndTheCentre) {
    NewSet({Unit({2, 0, 0})});
    battle->HeightMin = battle->HeightMax = 10;  // no zoom: only the centre moves
    battle->UpdateCamera(true, true, true);
    const Vector3 centre = battle->CenterPosition();
    // The range is opened again so that a height of 10 comes from the empty set and not from the
    // limits.
    battle->HeightMin = 8;
    battle->HeightMax = 12;
    NewSet({});
    battle->UpdateCamera(true, true, true);
    EXPECT_FLOAT_EQ(10.0f, battle->CameraHeight());
    EXPECT_TRUE(Vector3::Approximately(centre, battle->CenterPosition()));
}

TEST_F(BattleCameraTest, TheCentreSpansTheHeroesAndTheWorldOrigin) {
    battle->HeightMin = battle->HeightMax = 10;
    // Only the outer hero counts: (0 + 5.5) / 2 = 2.75. The one at x 2 lies in between, and the z
    // of 1 has no effect.
    NewSet({Unit({2, 0, 0}), Unit({5.5f, 0, 1})});
    battle->UpdateCamera(true, false, false);
    // Midway between the origin's and the rightmost hero's viewport x; y and
    // depth are the origin's.
    EXPECT_TRUE(Vector3::Approximately(Vector3(2.75f, 0, 0), battle->CenterPosition(), 1e-3f))
        << battle->CenterPosition().ToString();

    // The offset is in viewport units: 0.1 of the full width is 0.2 of the half width, about 2.31.
    // The hero at x 4 adds nothing to the expected centre, as this call passes false first.
    battle->centerOffset = Vector3(0.1f, 0, 0);
    NewSet({Unit({4, 0, 0})});
    battle->UpdateCamera(false, false, false);
    EXPECT_TRUE(Vector3::Approximately(Vector3(0.2f * kHalfWidthAt10, 0, 0),
                                       battle->CenterPosition(), 1e-3f))
        << battle->CenterPosition().ToString();
}

TEST_F(BattleCameraTest, FollowsAtTheSpeedOfItsDistanceFrameByFrame) {
    battle->HeightMin = battle->HeightMax = 10;
    NewSet({Unit({5.5f, 0, 0})});
    // Target 2.75 units to the right: beyond MoveMagnitudeMax, so speed 10;
    // at 0.1 s a frame it moves 1 unit a frame and arrives in the third.
    const float expectedX[] = {1.0f, 2.0f, 2.75f, 2.75f};
    // The update comes before the frame, so the first step uses the time step left by SetUp. The
    // third step is only 0.75, which shows that the camera stops at the target instead of passing
    // it.
    for (float x : expectedX) {
        battle->UpdateCamera(true, false, false);
        EXPECT_FLOAT_EQ(10.0f, battle->Speed());
        EXPECT_TRUE(Vector3::Approximately(Vector3(x, 10, 0), Self()->Position(), 1e-4f))
            << Self()->Position().ToString();
        player.Frame(0.1f);
    }

    struct Case {
        float distance, speed, moved;
    };
    // At 0.1 s, speed 2 would cover 0.2, so a distance of 0.1 is covered whole. Speed 10 covers 1
    // of the 5 units.
    for (const Case& c : {Case{0.1f, 2.0f, 0.1f}, Case{5.0f, 10.0f, 1.0f}}) {
        const Vector3 start = Self()->Position();
        battle->SetTargetCameraPosition(start.x, start.y, start.z + c.distance);
        battle->SetSpeed(c.speed);
        battle->UpdateCamera(true, true, true);
        EXPECT_NEAR(c.moved, Self()->Position().z - start.z, 1e-4f) << c.distance;
    }
}

TEST_F(BattleCameraTest, TurnsAFixedFractionTowardTheTargetEachCall) {
    Transform* target = battle->TargetCamera()->GetTransform();
    target->SetRotation(Quaternion::Euler(60, 0, 0));
    battle->UpdateCamera(false, false, false);
    // The camera pitches 90 degrees and the target 60, 30 apart. One call closes 8 percent of
    // that, 2.4 degrees, leaving 27.6.
    EXPECT_NEAR(30.0f * (1.0f - 0.08f), Quaternion::Angle(target->Rotation(), Self()->Rotation()),
                1e-2f);

    // The pitch clamp of the target keeps yaw and roll.
    target->SetRotation(Quaternion::Euler(60, 20, 0));
    // Pitch is held between 25 and 35 degrees: 60 comes down to 35, and 10 further below goes up
    // to 25.
    battle->SetTargetCameraRotation();
    EXPECT_TRUE(Vector3::Approximately(Vector3(35, 20, 0), target->EulerAngles(), 1e-2f));
    target->SetRotation(Quaternion::Euler(10, 20, 0));
    battle->SetTargetCameraRotation();
    EXPECT_TRUE(Vector3::Approximately(Vector3(25, 20, 0), target->EulerAngles(), 1e-2f));
}

TEST_F(BattleCameraTest, IgnoresSlotsPastTheLastAndSwitchesTheVolume) {
    Transform* hero = Unit({0, 0, 0});
    battle->SetHeroTransform(30, hero, 1, 1);  // ignored
    battle->SetHeroTransform(-1, nullptr, 0, 0);
    EXPECT_TRUE(battle->TransformUpdated());

    // The volume is added after the battle camera was set up, so the switches must find it later
    // than that.
    auto* volume = battle->GetSceneObject()->AddComponent<engine::PostProcessVolume>();
    battle->SetVignette(true);
    battle->SetBloom(true);
    EXPECT_TRUE(volume->profile().vignette.enabled);
    EXPECT_TRUE(volume->profile().bloom.enabled);
    battle->SetBloom(false);
    EXPECT_FALSE(volume->profile().bloom.enabled);
}

}  // namespace
}  // namespace orv::render
