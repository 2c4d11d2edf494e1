// The small effect helpers: the trajectory (its guards), the physics
// switch count, renderer tints, particle counts and scaling, spinning,
// random placement and the keyboard clip viewer.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "effects/AnimationController.h"
#include "effects/ParticleSystemExt.h"
#include "effects/RandomPosition.h"
#include "effects/RendererColor.h"
#include "effects/Rotation.h"
#include "effects/SkillPhysics.h"
#include "effects/TrajectoryParticle.h"
#include "engine/Input.h"
#include "engine/assets/Material.h"
#include "engine/math/Random.h"
#include "engine/physics/Physics.h"
#include "engine/render/MeshRenderer.h"
#include "tests/effects/EffectScene.h"

namespace orv::test {
namespace {

using engine::SceneObject;
using engine::Vector3;

// Steps small scene components through fixed frames and reads back what they did to transforms,
// particle values, materials and engine-wide switches. Components that act over time are
// configured first, then get a frame to start in, and are checked after a counted number of steps.
// TrajectoryTest adds a launcher, a goal and a projectile, and its configs move from WAITING
// through flight to STOP. The physics switch, the SkillPhysics count, the random generator and the
// key state are static, so they outlive a single object and a test has to set or restore what it
// relies on.
class EffectHelpersTest : public EffectScene {};

class TrajectoryTest : public EffectScene {
protected:
    void SetUp() override {
        EffectScene::SetUp();
        // The launcher looks its goal up by this name when it starts, so the object must exist
        // before the first frame.
        goal = SceneObject::Create("target");
        goal->GetTransform()->SetPosition({10, 0, 0});
        launcher = SceneObject::Create("launcher")->AddComponent<TrajectoryParticle>();
        launcher->GetSceneObject()->GetTransform()->SetPosition({0, 0, 0});
        projectile = MakeEffect("arrow");
        // Starts hidden, so that a later active state shows the launcher has begun the flight.
        projectile->GetSceneObject()->SetActive(false);
    }
    // Launches the projectile with the given speed and delay.
    std::shared_ptr<TrajectoryParticleConfig> Launch(float moveSpeed, float delay = 0.0f) {
        auto config = std::make_shared<TrajectoryParticleConfig>();
        config->moveSpeed = moveSpeed;
        config->delayTime = config->duration = delay;
        // A launch is picked up from WAITING and ends in STOP, so each one here gets a fresh
        // config.
        config->playState = PlayState::WAITING;
        launcher->SetEffectParticleConfig(projectile->GetSceneObject(), config);
        return config;
    }
    Vector3 ProjectilePosition() const {
        return projectile->GetSceneObject()->GetTransform()->Position();
    }

    SceneObject* goal = nullptr;
    TrajectoryParticle* launcher = nullptr;
    ParticleController* projectile = nullptr;
};

TEST_F(TrajectoryTest, AProjectileWaitsFliesAndStopsAtTheTarget) {
    // The delay of 0.125 s is two frames of 1/16 s. The second frame ends the delay and already
    // makes the first step. Speed counts units per frame, so 2, 4, 6, 8, 10 takes five steps, and
    // one more frame notices the arrival and stops.
    auto config = Launch(2.0f, 0.125f);
    Frames(1);  // finds "target" at start; the delay runs
    EXPECT_EQ(launcher->target.Get(), goal);
    EXPECT_FALSE(projectile->GetSceneObject()->ActiveSelf());
    Frames(1);
    EXPECT_TRUE(projectile->GetSceneObject()->ActiveSelf());
    EXPECT_TRUE(System(projectile)->isPlaying());
    EXPECT_EQ(ProjectilePosition(), Vector3(2, 0, 0)) << "placed at the launcher, then a step";
    Frames(4);
    EXPECT_EQ(ProjectilePosition(), Vector3(10, 0, 0));
    Frames(1);
    EXPECT_EQ(config->playState, PlayState::STOP);
    EXPECT_FALSE(projectile->GetSceneObject()->ActiveSelf());
}

TEST_F(TrajectoryTest, AStepNeverPassesTheTargetAndNoDirectionComesFromZero) {
    // 3 per frame toward 10 would swing around the target forever.
    auto config = Launch(3.0f);
    // Without a delay the first frame already moves: 3, 6, 9, and then the last step is cut from 3
    // to the 1 unit left.
    Frames(4);
    EXPECT_EQ(ProjectilePosition(), Vector3(10, 0, 0));
    Frames(1);
    EXPECT_EQ(config->playState, PlayState::STOP);

    // Already on the target: no NaN from a zero-length direction.
    goal->GetTransform()->SetPosition({0, 0, 0});
    // The new launch puts the projectile back at the launcher, which is where the goal now stands.
    // The distance is zero from the start, so the flight stops in its first frame.
    config = Launch(5.0f);
    Frames(1);
    const Vector3 at = ProjectilePosition();
    EXPECT_FALSE(std::isnan(at.x) || std::isnan(at.y) || std::isnan(at.z));
    EXPECT_EQ(at, Vector3(0, 0, 0));
    EXPECT_EQ(config->playState, PlayState::STOP);
}

TEST_F(EffectHelpersTest, PhysicsSimulationStaysOnWhileAnySkillPhysicsIsEnabled) {
    // Switched off first, so that finding it on afterwards is the work of the two components.
    engine::Physics::autoSimulation = false;
    auto* first = SceneObject::Create("a")->AddComponent<SkillPhysics>();
    auto* second = SceneObject::Create("b")->AddComponent<SkillPhysics>();
    EXPECT_TRUE(engine::Physics::autoSimulation);
    EXPECT_EQ(SkillPhysics::ActiveCount(), 2);
    auto* copy = engine::Object::Instantiate(first->GetSceneObject())->GetComponent<SkillPhysics>();
    EXPECT_EQ(SkillPhysics::ActiveCount(), 3) << "a copy counts itself once";
    // Destroyed at once rather than at the end of a frame, because no frame runs in this test. The
    // count goes back from 3 to 2.
    engine::Object::DestroyImmediate(copy->GetSceneObject());
    first->SetEnabled(false);
    // Disabling twice must take off just one: the count is 1 here, held by the second component. A
    // double decrement would switch physics off under it.
    first->SetEnabled(false);
    EXPECT_TRUE(engine::Physics::autoSimulation);
    EXPECT_EQ(SkillPhysics::ActiveCount(), 1);
    engine::Object::DestroyImmediate(second->GetSceneObject());
    EXPECT_FALSE(engine::Physics::autoSimulation);
    EXPECT_EQ(SkillPhysics::ActiveCount(), 0);
    // The switch is static, so it is turned back on for whatever runs next in this process.
    engine::Physics::autoSimulation = true;
}

TEST_F(EffectHelpersTest, RendererColorTintsOnlyItsRenderersOwnMaterials) {
    auto shared = std::make_shared<engine::Material>();
    shared->SetColor(engine::Color(1, 1, 1, 1));
    SceneObject* object = SceneObject::Create("tinted");
    auto* renderer = object->AddComponent<engine::MeshRenderer>();
    renderer->SetSharedMaterial(shared.get());
    auto* tint = object->AddComponent<RendererColor>();
    // Channels are given as 0 to 255 and stored as fractions, so 51 becomes 51 / 255 = 0.2. The
    // renderer list is not set here; the component has filled it by the end of the first frame.
    tint->SetColor(255, 0, 51, 255);
    Frames(1);
    ASSERT_EQ(tint->renders.size(), 1u);
    EXPECT_EQ(renderer->materials()[0]->color(), engine::Color(1, 0, 0.2f, 1));
    EXPECT_EQ(shared->color(), engine::Color(1, 1, 1, 1));
}

TEST_F(EffectHelpersTest, ParticleCountsAndScaling) {
    ParticleController* effect = MakeEffect("burst");
    ParticleController* child = MakeEffect("sparks", effect->GetSceneObject());
    System(effect)->Emit(3);
    System(child)->Emit(4);
    EXPECT_EQ(ParticleSystemExt::GetParticleCount(nullptr, effect->GetSceneObject()), 7);
    child->GetSceneObject()->SetActive(false);
    // Particles under an inactive object are not counted, which leaves the parent's 3 out of 7.
    EXPECT_EQ(ParticleSystemExt::GetParticleCount(nullptr, effect->GetSceneObject()), 3);
    EXPECT_EQ(ParticleSystemExt::GetParticleCount(nullptr, nullptr), 0);

    engine::ParticleSystem* ps = System(effect);
    ps->startSize = {1.0f, 2.0f};
    ps->gravityModifier = 1.0f;
    // Multiplies the values themselves: size 2 becomes 4, and the default start speed of 5 becomes
    // 10. The child is inactive at this point and is scaled all the same.
    ParticleExt::Scale(ps, 2.0f, true);
    EXPECT_EQ(ps->startSize.max, 4.0f);
    EXPECT_EQ(ps->startSpeed.min, 10.0f);
    EXPECT_EQ(ps->gravityModifier, 2.0f);
    EXPECT_EQ(ps->shapeRadius, 2.0f);
    EXPECT_EQ(System(child)->startSpeed.min, 10.0f) << "children too";
    // This way leaves the particle values alone and shrinks the transform instead. Hierarchy mode
    // is what makes the system follow that scale.
    ParticleExt::ScaleByTransform(ps, 0.5f, false);
    EXPECT_EQ(effect->GetSceneObject()->GetTransform()->LocalScale(), Vector3(0.5f, 0.5f, 0.5f));
    EXPECT_EQ(ps->scalingMode, engine::ParticleScalingMode::Hierarchy);
    ParticleSystemExt::Loop(ps, false);
    ParticleSystemExt::SetParticleCustomData(ps, true);
    EXPECT_FALSE(ps->loop);
    EXPECT_TRUE(ps->customDataEnabled);
}

TEST_F(EffectHelpersTest, RotationSpinsAboutItsAxis) {
    struct Case {
        Rotation::RotationAxis axis;
        Vector3 forward;  // after a quarter turn
    };
    // Forward starts as (0, 0, 1). A quarter turn about Y takes it to +X and one about X takes it
    // to -Y, while a turn about Z leaves it in place. The value 7 matches no axis and must leave
    // forward unchanged.
    for (Case c :
         {Case{Rotation::RotationAxis::Y, {1, 0, 0}}, Case{Rotation::RotationAxis::X, {0, -1, 0}},
          Case{Rotation::RotationAxis::Z, {0, 0, 1}},
          Case{static_cast<Rotation::RotationAxis>(7), {0, 0, 1}}}) {
        auto* spin = SceneObject::Create("spin")->AddComponent<Rotation>();
        spin->axis = c.axis;
        spin->speedRot = 90.0f * 16.0f;  // a quarter turn per frame
        Frames(1);
        const Vector3 forward = spin->GetSceneObject()->GetTransform()->Forward();
        EXPECT_LT(Vector3::Distance(forward, c.forward), 1e-5f) << static_cast<int>(c.axis);
    }
}

TEST_F(EffectHelpersTest, RandomPositionStaysOnTheGroundWithinRange) {
    // A fixed seed makes the placements the same on each run.
    engine::Random::Shared().InitState(7);
    auto* placed = SceneObject::Create("rock")->AddComponent<RandomPosition>();
    placed->range = 2.0f;
    Frames(1);
    // The first pass checks the position chosen at start, and later passes check the one from the
    // previous RestPosition call. The range is a half-width: with 2, x and z each lie between -2
    // and 2.
    for (int i = 0; i < 20; ++i) {
        const Vector3 at = placed->GetSceneObject()->GetTransform()->LocalPosition();
        EXPECT_EQ(at.y, 0.0f);
        EXPECT_LE(std::fabs(at.x), 2.0f);
        EXPECT_LE(std::fabs(at.z), 2.0f);
        placed->RestPosition();
    }
    EXPECT_NE(placed->GetSceneObject()->GetTransform()->LocalPosition(), Vector3::zero);
}

TEST_F(EffectHelpersTest, TheClipViewerCyclesWithTheArrowKeys) {
    SceneObject* model = SceneObject::Create("Model");
    SceneObject* arm = SceneObject::Create("arm");
    arm->GetTransform()->SetParent(model->GetTransform(), false);
    auto raise = std::make_shared<engine::AnimationClip>("raise", 1.0f);
    raise->SetCurve("arm", "localPosition.y", engine::AnimationCurve::Linear(0, 0, 1, 1));
    auto lower = std::make_shared<engine::AnimationClip>("lower", 1.0f);
    lower->SetCurve("arm", "localPosition.y", engine::AnimationCurve::Linear(0, 0, 1, -1));
    auto* viewer = model->AddComponent<AnimationController>();
    viewer->clips = {raise.get(), lower.get()};
    Frames(4);
    EXPECT_EQ(viewer->OutputName(), "Model Animation");
    EXPECT_FLOAT_EQ(arm->GetTransform()->LocalPosition().y, 0.25f);

    // One press takes two frames. The release lets a second press of the same key count as a new
    // one.
    auto press = [&](engine::KeyCode key) {
        engine::Input::PressKey(key);
        Frames(1);
        engine::Input::ReleaseKey(key);
        Frames(1);
    };
    press(engine::KeyCode::DownArrow);
    EXPECT_EQ(viewer->ClipIndex(), 1);
    EXPECT_EQ(viewer->SourceClip(), lower.get());
    EXPECT_LT(arm->GetTransform()->LocalPosition().y, 0.0f);
    press(engine::KeyCode::DownArrow);
    EXPECT_EQ(viewer->ClipIndex(), 0) << "wraps";
    // Up from index 0 wraps to the last clip, the opposite way round.
    press(engine::KeyCode::UpArrow);
    EXPECT_EQ(viewer->ClipIndex(), 1);
    Frames(4);
    press(engine::KeyCode::Space);
    // The frame of the press restarts the clip and already advances it, and the release frame adds
    // the second step.
    EXPECT_FLOAT_EQ(viewer->SourceTime(), 2 * kDt) << "again from the start";
    model->SetActive(false);
    EXPECT_FALSE(viewer->GraphValid());
}

}  // namespace
}  // namespace orv::test
