/*
 * Checks the battle camera by recomputing its expected pose by hand. InitCamera sets yaw, height
 * and centre, and UpdateCamera then moves the centre toward the units, adjusts height and pitch,
 * and applies any shake. UpdateCamera is called by the tests themselves, while player.Frame
 * supplies the frame time it works with, so the order of the two calls decides which time step is
 * used.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/Screen.h"
#include "engine/math/Mathf.h"
#include "engine/render/Camera.h"
#include "engine/scene/LayerMask.h"
#include "engine/scene/Player.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "render/WarCamera.h"

namespace orv::render {
namespace {

using engine::Mathf;
using engine::Quaternion;
using engine::SceneObject;
using engine::Transform;
using engine::Vector3;

// Creates the camera on a fixed 256 x 144 screen and lets one 0.1 s frame pass. The resolution is
// static state, hence the reset in TearDown.
class WarCameraTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Screen::SetResolution(256, 144, true);
        war = SceneObject::Create("WarCam")->AddComponent<WarCamera>();
        war->CreateCamera();
        player.Frame(0.1f);
    }
    void TearDown() override { engine::Screen::Reset(); }

    Transform* Unit(const Vector3& position) {
        SceneObject* object = SceneObject::Create("Soldier");
        object->GetTransform()->SetPosition(position);
        return object->GetTransform();
    }
    Transform* Self() { return war->GetTransform(); }

    engine::Player player;
    WarCamera* war = nullptr;
};

TEST_F(WarCameraTest, CreatesItsCameraForTheWarLayers) {
    engine::Camera* camera = war->GetCamera();
    ASSERT_NE(nullptr, camera);
    EXPECT_EQ(engine::CameraClearFlags::Depth, camera->clearFlags);
    EXPECT_EQ(engine::LayerMask::GetMask({"Scene", "Ground", "Player", "PlayerNoShadow"}),
              camera->cullingMask);
    // Without this check, layer names that resolved to nothing would give 0 on both sides above
    // and still compare equal.
    EXPECT_NE(0, camera->cullingMask);
    EXPECT_FLOAT_EQ(60.0f, camera->fieldOfView);
    EXPECT_FLOAT_EQ(1.0f, camera->nearClipPlane);
    EXPECT_FLOAT_EQ(300.0f, camera->farClipPlane);
    EXPECT_FLOAT_EQ(-1.0f, camera->depth);
    EXPECT_FALSE(camera->allowHDR);
    EXPECT_FALSE(camera->allowMSAA);
}

// The two sides look from mirrored yaws: 77 and 360 - 77 = 283.
TEST_F(WarCameraTest, InitLooksFromTheSidesYawAtTheTopHeight) {
    for (bool weSide : {true, false}) {
        war->InitCamera({}, weSide);
        EXPECT_FLOAT_EQ(45.0f, war->CameraHeight());
        EXPECT_FLOAT_EQ(weSide ? 77.0f : 283.0f, war->AngleY());
        EXPECT_TRUE(Vector3::Approximately(Vector3(47, weSide ? 77 : 283, 0),
                                           Self()->LocalEulerAngles(), 1e-2f));
    }
    // With units the camera stands HeightMax above the centre's level before
    // the sideways shift, which moves y by t / tan(yaw) only.
    war->InitCamera({Unit({-10, 0, 0}), Unit({10, 0, 4})}, true);
    // Going back along the view by height / sin(pitch) raises the camera by exactly the height: 45
    // / sin 47 is about 61.5 units. The units' mean z is 2 and the offset's z about -9.4, so z
    // ends near -7.4.
    const Vector3 behind =
        Quaternion::Euler(47, 77, 0) * Vector3::back * (45.0f / std::sin(47.0f * Mathf::Deg2Rad));
    EXPECT_NEAR(2.0f + behind.z, Self()->LocalPosition().z, 1e-3f);
    EXPECT_NEAR(war->CenterPosition().y + behind.y, Self()->LocalPosition().y, 1e-3f);
}

// Repeats the centre's motion in the test, step by step, and compares it with the camera's in each
// of 40 frames.
TEST_F(WarCameraTest, FollowsTheGroundUnderTheUnitsAndLowersToFitThem) {
    war->InitCamera({}, true);
    Self()->SetLocalPosition(Quaternion::Euler(47, 77, 0) * Vector3::back *
                             (45.0f / std::sin(47.0f * Mathf::Deg2Rad)));
    // One unit on the ground: the ray through its screen point meets the
    // ground at the unit, so the centre runs toward it at the speed of the
    // remaining distance.
    Transform* unit = Unit({3, 0, 4});
    const Vector3 goal(3, 0, 4);
    Vector3 centre;  // where InitCamera left it
    for (int frame = 0; frame < 40; ++frame) {
        // Runs before the loop's own frame, so the first step uses the 0.1 s left by SetUp's
        // frame.
        war->UpdateCamera({unit});
        const Vector3 delta = goal - centre;
        const float d = delta.magnitude();
        // The speed has no jumps: it is 2 at distance 0.2 and 10 at distance 1. The centre starts
        // 5 units away and covers 1 unit per frame at full speed, so it arrives in about five
        // frames and the others let the height settle.
        const float speed = d > 1.0f ? 10.0f : (d < 0.2f ? 2.0f : 2.0f + (d - 0.2f) * 10.0f);
        // A step longer than the remaining distance lands on the goal instead of overshooting.
        centre = d < speed * 0.1f ? goal : centre + delta / d * (speed * 0.1f);
        ASSERT_TRUE(Vector3::Approximately(centre, war->CenterPosition(), 2e-3f))
            << frame << ": " << war->CenterPosition().ToString();
        player.Frame(0.1f);
    }
    // A single unit near the middle asks for less height until the lowest,
    // where the pitch is AngleXMin.
    EXPECT_FLOAT_EQ(40.0f, war->CameraHeight());
    EXPECT_TRUE(Vector3::Approximately(Vector3(43, 77, 0), Self()->LocalEulerAngles(), 1e-2f));
    const Vector3 expected = goal + Quaternion::Euler(43, 77, 0) * Vector3::back *
                                        (40.0f / std::sin(43.0f * Mathf::Deg2Rad));
    EXPECT_TRUE(Vector3::Approximately(expected, Self()->LocalPosition(), 1e-3f))
        << expected.ToString() << " " << Self()->LocalPosition().ToString();
}

// The camera lies in the ground plane and looks level, so the ray through the unit is parallel to
// the ground and has no single meeting point. The centre must then stay put.
TEST_F(WarCameraTest, ARayAlongTheGroundKeepsTheCentre) {
    war->InitCamera({}, true);
    Self()->SetLocalRotation(Quaternion::Euler(0, 77, 0));  // level view
    Self()->SetLocalPosition({0, 0, 0});
    Transform* unit = Unit(Self()->Forward() * 20.0f);  // on the screen's centre
    war->UpdateCamera({unit});
    EXPECT_TRUE(Vector3::Approximately(Vector3::zero, war->CenterPosition()));
    war->UpdateCamera({});  // no units: nothing moves
    EXPECT_TRUE(Vector3::Approximately(Vector3::zero, war->CenterPosition()));
}

// Measures the shake as an offset from the resting position, then checks that the camera comes
// back to it.
TEST_F(WarCameraTest, ShakeStaysWithinOneUnitAlongUpAndEnds) {
    war->InitCamera({}, true);
    const Vector3 rest = Self()->LocalPosition();
    war->Shake(true);
    int shaking = 0;
    for (int frame = 0; frame < 10; ++frame) {
        player.Frame(0.06f);
        war->UpdateCamera({});
        const Vector3 offset = Self()->LocalPosition() - rest;
        EXPECT_LE(offset.magnitude(), 1.0f + 1e-4f);
        // Along the camera's up axis only.
        EXPECT_NEAR(0.0f, Vector3::Cross(offset, Self()->Up()).magnitude(), 1e-3f);
        shaking += war->Shaking() ? 1 : 0;
    }
    EXPECT_EQ(3, shaking);  // 0.2 s at 0.06 s a frame: the fourth frame ends it
    // Returning to the start shows that the offsets do not add up from frame to frame.
    EXPECT_TRUE(Vector3::Approximately(rest, Self()->LocalPosition(), 1e-5f));

    war->Shake(true);
    war->Shake(false);
    // At 0.05 s a 0.2 s shake would still be running, so resting here is due to the cancel and not
    // to the time running out.
    player.Frame(0.05f);
    war->UpdateCamera({});
    EXPECT_TRUE(Vector3::Approximately(rest, Self()->LocalPosition(), 1e-5f));
}

}  // namespace
}  // namespace orv::render
