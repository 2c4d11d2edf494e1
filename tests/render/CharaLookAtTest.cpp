#include <gtest/gtest.h>

#include <cmath>

#include "engine/math/Mathf.h"
#include "engine/render/Camera.h"
#include "engine/scene/Player.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "render/CharaLookAt.h"

namespace orv::render {
namespace {

using engine::Mathf;
using engine::Quaternion;
using engine::SceneObject;
using engine::Transform;
using engine::Vector3;

// A camera 5 units in front of an unanimated head (its bones reset every
// frame), the body's facing set on a separate root.
class CharaLookAtTest : public ::testing::Test {
protected:
    void SetUp() override {
        SceneObject* cam = SceneObject::Create("Cam");
        cam->GetTransform()->SetPosition({0, 1.5f, 5});
        cam->AddComponent<engine::Camera>();
        look = cam->AddComponent<CharaLookAt>();
        head = SceneObject::Create("Head")->GetTransform();
        head->SetPosition({0, 1.5f, 0});
        root = SceneObject::Create("Root")->GetTransform();
        look->targetBone = head;
        look->rootNode = root;
        look->headStart = 20.0f;
        look->headThreshold = 90.0f;
        look->hasAnime = false;
    }

    float HeadYaw() { return Mathf::DeltaAngle(0.0f, head->EulerAngles().y); }
    void Face(float yaw, int frames = 1) {
        root->SetLocalEulerAngles({0, yaw, 0});
        for (int i = 0; i < frames; ++i) {
            player.Frame(0.1f);
        }
    }

    engine::Player player;
    CharaLookAt* look = nullptr;
    Transform* head = nullptr;
    Transform* root = nullptr;
};

TEST_F(CharaLookAtTest, HeadTurnsTowardTheCameraInsideTheZoneOnly) {
    struct Case {
        float bodyYaw;
        float headYaw;
    };
    // The camera straight ahead is yaw 0; inside the zone the head aims at
    // it plus headStart and a fifth of the body's turn, on the body's side.
    for (const Case& c : {Case{10, 0}, Case{60, 32}, Case{300, -32}, Case{350, 0}}) {
        Face(c.bodyYaw, 3);  // several frames: the reset pose does not accumulate
        EXPECT_NEAR(c.headYaw, HeadYaw(), 1e-2f) << c.bodyYaw;
        Face(0, 2);
    }
}

TEST_F(CharaLookAtTest, BeyondTheLimitTheHeadEasesBackOverFrames) {
    Face(60, 2);
    ASSERT_NEAR(32.0f, HeadYaw(), 1e-2f);
    // Frame k (from 0) blends the last pose toward the animated one (yaw 0)
    // by 0.02 k: headTimeCount grows 0.1 s x 0.2 a frame.
    float expected = 32.0f;
    for (int k = 0; k < 12; ++k) {
        Face(150);
        expected *= 1.0f - 0.02f * static_cast<float>(k);
        EXPECT_NEAR(expected, HeadYaw(), 2e-2f) << k;
        EXPECT_TRUE(look->HeadCorrecting());
    }
    // It reaches the animated pose within 5 s and then is left alone.
    Face(150, 60);
    EXPECT_NEAR(0.0f, HeadYaw(), 1e-2f);
    EXPECT_FALSE(look->HeadCorrecting());
}

TEST_F(CharaLookAtTest, NearYawZeroAnEaseInProgressFinishesFirst) {
    Face(60, 2);
    Face(150, 3);
    ASSERT_TRUE(look->HeadCorrecting());
    const float turned = HeadYaw();
    Face(0);  // back to the front while easing: the easing goes on
    EXPECT_GT(std::abs(HeadYaw()), 1.0f);
    EXPECT_LT(std::abs(HeadYaw()), std::abs(turned) + 1e-3f);
    Face(0, 80);
    EXPECT_FALSE(look->HeadCorrecting());
    EXPECT_NEAR(0.0f, HeadYaw(), 1e-2f);
}

}  // namespace
}  // namespace orv::render
