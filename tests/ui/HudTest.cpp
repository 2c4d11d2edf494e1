// HUD items: values and bars over a moving fighter through two cameras, the
// tilt parallax and the loading streak.

#include <gtest/gtest.h>

#include <cmath>

#include "engine/Input.h"
#include "tests/toolkit/UIFixture.h"
#include "toolkit/UITweener.h"
#include "ui/hud/BattleStateItem.h"
#include "ui/hud/BattleValueItem.h"
#include "ui/hud/LoadingAnimation.h"
#include "ui/hud/LoadingFlash.h"

namespace orv::ui {
namespace {

using engine::Vector3;
using toolkit::UITexture;

// Checks HUD items that read a battle scene through one camera and place themselves in the view of
// another, then two loading effects driven by tilt and by time. The fixture's camera serves as the
// UI camera, and SetUp adds a perspective battle camera and a bare transform as the fighter.
// Expected() works out the projection independently, so the items are not compared with the
// engine's own conversions. Every change to a position or to the tilt needs a frame before its
// effect is read.
class HudTest : public toolkit::test::UIFixture {
protected:
    void SetUp() override {
        UIFixture::SetUp();
        engine::SceneObject* go = engine::SceneObject::Create("BattleCamera");
        go->GetTransform()->SetPosition({0, 0, -10});
        battle = go->AddComponent<engine::Camera>();
        battle->fieldOfView = 60;
        battle->SetEnabled(false);  // only its conversions are used
        fighter = engine::SceneObject::Create("Fighter")->GetTransform();
    }

    // The UI world point over a battle point, by hand: the perspective
    // projection onto the 128 x 64 screen, then the UI camera's orthographic
    // view of half-height 1 (32 pixels).
    Vector3 Expected(const Vector3& p) const {
        const Vector3 c = battle->GetTransform()->Position();
        const float d = p.z - c.z;
        // Half of the 60 degree field of view, in radians.
        const float t = std::tan(30.0f * 3.14159265f / 180.0f);
        // The screen is twice as wide as high, hence t * 2 for the horizontal extent. For the
        // point (1, 1.8, 0) seen from z -10, d is 10 and t about 0.577, so sx is about 69.5 and
        // the resulting UI x about 0.173.
        const float sx = 64 + (p.x - c.x) / d / (t * 2) * 64;
        const float sy = 32 + (p.y - c.y) / d / t * 32;
        return {(sx - 64) / 32, (sy - 32) / 32, 0};
    }

    engine::Camera* battle = nullptr;
    engine::Transform* fighter = nullptr;
};

TEST_F(HudTest, AStateItemFollowsAMovingFighterAndCameraAndHidesBehindTheCamera) {
    UITexture* bar = Block("Bar", 0, 0, 10, 2, {255, 255, 255, 255});
    auto* item = bar->GetSceneObject()->AddComponent<BattleStateItem>();
    item->SetActorTR(fighter);
    item->SetBattleCamera(battle);
    item->SetUiCamera(camera);
    const auto expectAt = [&](const Vector3& target) {
        const Vector3 want = Expected(target);
        const Vector3 got = bar->GetTransform()->Position();
        EXPECT_NEAR(got.x, want.x, 1e-3f);
        EXPECT_NEAR(got.y, want.y, 1e-3f);
        EXPECT_NEAR(got.z, 0, 1e-4f);
    };

    fighter->SetPosition({1, 0.5f, 0});
    Frame();
    // The item aims 1.3 above the fighter's own position: 0.5 becomes 1.8 here, and 0 becomes 1.3
    // further down.
    expectAt({1, 1.8f, 0});
    fighter->SetPosition({2, 0, 5});
    // Fighter and camera move within one frame, so the item has to use both new positions, now 13
    // apart in depth.
    battle->GetTransform()->SetPosition({0, 1, -8});
    Frame();
    expectAt({2, 1.3f, 5});

    // Nothing moved: the item is left alone.
    bar->GetTransform()->SetLocalPosition({5, 5, 0});
    // The position just planted serves as a marker, which any fresh placement in this frame would
    // overwrite.
    Frame();
    EXPECT_EQ(bar->GetTransform()->LocalPosition(), Vector3(5, 5, 0));

    // The camera is at z -8 looking towards greater z, so -20 lies behind it, where a projected
    // point would be meaningless.
    fighter->SetPosition({0, 0, -20});
    Frame();
    EXPECT_FALSE(bar->Enabled());
    fighter->SetPosition({0, 0, 0});
    Frame();
    // The item has to go on watching while its widget is off, or it could not bring the widget
    // back.
    EXPECT_TRUE(bar->Enabled());
    expectAt({0, 1.3f, 0});
}

TEST_F(HudTest, AValueItemIsPlacedOverTheFighterThenRisesAndFades) {
    engine::SceneObject* go = Child("Value", 7, 8);
    // Three nested objects keep the effects apart: the outer one is placed over the fighter, the
    // node rises and the face fades.
    engine::SceneObject* node = Child("anim_node", 0, 0, go);
    UITexture* face = Block("Face", 0, 0, 10, 10, {255, 255, 255, 255}, 0, node);
    auto* rise = node->AddComponent<toolkit::TweenPosition>();
    rise->to = {0, 40, 0};
    auto* fade = face->GetSceneObject()->AddComponent<toolkit::TweenAlpha>();
    fade->from = 1;
    fade->to = 0;
    fade->delay = 0.5f;
    auto* item = go->AddComponent<BattleValueItem>();
    item->InitTweens();
    EXPECT_EQ(item->tweens()[0].Get(), rise);
    EXPECT_EQ(item->tweens()[2].Get(), nullptr);  // the alpha tween is on another object

    // Without a fighter the item stays where it is.
    item->StartTween();
    Frame();
    EXPECT_EQ(go->GetTransform()->LocalPosition(), Vector3(7, 8, 0));

    item->ActorTR = fighter;
    item->BattleCamera = battle;
    item->UiCamera = camera;
    item->StartTween();
    // InitTweens left the alpha slot empty, so StartTween has no hold on this tween and the test
    // starts it itself.
    fade->ResetToBeginning();
    fade->PlayForward();
    Frame();
    // The fighter stands at the screen's centre: the item goes 20 above it.
    EXPECT_NEAR(go->GetTransform()->LocalPosition().x, 0, 1e-3f);
    // The fighter at the origin lies on the battle camera's axis and projects to the UI's centre,
    // so the whole y is the item's own offset.
    EXPECT_NEAR(go->GetTransform()->LocalPosition().y, 20, 1e-3f);
    float lastY = node->GetTransform()->LocalPosition().y;
    float lastAlpha = face->alpha();
    for (int i = 0; i < 36; ++i) {
        Frame();
        const float y = node->GetTransform()->LocalPosition().y;
        // Equal values are allowed because the alpha stands still during its half-second delay and
        // the height once the rise is over.
        EXPECT_GE(y, lastY);
        EXPECT_LE(face->alpha(), lastAlpha);
        lastY = y;
        lastAlpha = face->alpha();
    }
    EXPECT_FLOAT_EQ(lastY, 40);
    EXPECT_LT(lastAlpha, 0.5f);
}

TEST_F(HudTest, TheLoadingPictureSlidesWithTheTiltClampedToAFifth) {
    engine::SceneObject* back = Child("Back");
    engine::SceneObject* man = Child("Man");
    engine::SceneObject* pendant = Child("Pendant", 3, 0);
    auto* parallax = Child("Loading")->AddComponent<LoadingAnimation>();
    parallax->BackGround = back;
    parallax->LoadingMan = man;
    parallax->AddPendant(pendant);
    // A null pendant must do no harm in the frames that follow.
    parallax->AddPendant(nullptr);
    Frame();
    EXPECT_EQ(parallax->BackPosition(), Vector3());

    engine::Input::SetAcceleration({0.5f, 0, 0});
    Frame();
    // The tilt of 0.5 is cut to 0.2, which gives a target of 51.2, and each frame covers a tenth
    // of what is left: first 5.12, then 4.608 more. The man moves half as far as the background,
    // and the pendant adds the background's shift to its starting x of 3.
    EXPECT_NEAR(parallax->BackPosition().x, 5.12f, 1e-4f);
    EXPECT_NEAR(parallax->ManPosition().x, 2.56f, 1e-4f);
    EXPECT_NEAR(pendant->GetTransform()->LocalPosition().x, 8.12f, 1e-4f);
    Frame();
    EXPECT_NEAR(parallax->BackPosition().x, 5.12f + (51.2f - 5.12f) / 10, 1e-4f);
    // The acceleration is static state that would otherwise tilt later tests.
    engine::Input::SetAcceleration({});
}

TEST_F(HudTest, TheStreakWaitsASecondThenSweepsToJustBeforeTheEnd) {
    engine::SceneObject* streak = Child("Streak");
    engine::SceneObject* reach = Child("Reach", 100, 0);
    auto* flash = Child("Flash")->AddComponent<LoadingFlash>();
    flash->particleSys = streak;
    flash->reachTransform = reach->GetTransform();
    // A sixteenth of a second is exact in binary, so 16 steps make exactly one second and the
    // positions below can be compared without a tolerance.
    const auto step = [&] { player->Frame(0.0625f); };
    for (int i = 0; i < 16; ++i) {
        step();
        ASSERT_FALSE(streak->ActiveSelf());
    }
    std::vector<float> xs;
    for (int i = 0; i < 3; ++i) {
        step();
        EXPECT_TRUE(streak->ActiveSelf());
        xs.push_back(streak->GetTransform()->LocalPosition().x);
    }
    // Each step moves the streak 31.25, or 500 units a second. A fourth would take it to 125, past
    // the reach at 100, so it is hidden and put back to 0 instead.
    EXPECT_EQ(xs, (std::vector<float>{31.25f, 62.5f, 93.75f}));
    step();
    EXPECT_FALSE(streak->ActiveSelf());
    EXPECT_EQ(streak->GetTransform()->LocalPosition().x, 0);
}

}  // namespace
}  // namespace orv::ui
