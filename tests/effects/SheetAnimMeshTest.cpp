// Baked soldiers: the registry bakes a model's clips into sampled meshes, and
// a soldier steps through them 40 times per second.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "effects/SheetAnimInfo.h"
#include "effects/SheetAnimMesh.h"
#include "engine/Time.h"
#include "engine/render/MeshFilter.h"
#include "engine/scene/Player.h"
#include "tests/support/SoldierModel.h"

namespace orv::test {
namespace {

// Before each test a model with three clips is baked into the shared registry under this id and
// then destroyed, so the soldiers live on the baked meshes alone. A frame adds its time,
// multiplied by speed, to animTimer, and each whole 0.025 s in it moves stepIndex on by one.
// stepIndex counts from 1 and animMesh from 0, so the mesh shown is animMesh[stepIndex - 1]. The
// registry is emptied after each test because all of them use the same instance.
constexpr std::uint16_t kModel = 1;  // kind 1, tier 1

class SheetAnimMeshTest : public ::testing::Test {
protected:
    void SetUp() override {
        SoldierModel model({{"moving", 1.0f}, {"idle", 0.5f}, {"attack", 0.25f}});
        SheetAnimInfo::Instance().BakeModel(*model.root, kModel);
        engine::Object::DestroyImmediate(model.root);
    }
    void TearDown() override { SheetAnimInfo::Instance().DestroyAllMeshes(); }

    SheetAnimMesh* Soldier(std::uint8_t texNo = 0) {
        auto* soldier = engine::SceneObject::Create("soldier")->AddComponent<SheetAnimMesh>();
        soldier->Init(1, 1, texNo, nullptr);
        return soldier;
    }
    // Dereferences without a check, so it is only for clips baked in SetUp. For one the model
    // lacks, such as DIE, the registry returns null.
    const AnimInfo& Info(ESheetMeshAnim anim) {
        return *SheetAnimInfo::Instance().GetAnimInfo(kModel, static_cast<std::uint16_t>(anim));
    }
    // The x the bone had when mesh `index` (1-based) of a clip was sampled.
    static float SampledX(const SheetAnimMesh& soldier) {
        return soldier.CurrentMesh()->vertices[0].x;
    }

    engine::Player player;
};

TEST(SheetAnimInfoCounts, SamplesFourPerKeyAtThirtyKeysPerSecond) {
    struct Case {
        float length;
        int samples;
    };
    // The length is cut to whole keys first: 0.25 s is 7.5 keys, cut to 7, and 7 x 4 + 1 = 29.
    // Zero, negative and NaN lengths still give one sample, and a huge one stops at kMaxSamples.
    const Case cases[] = {{1.0f, 121},
                          {0.25f, 29},
                          {2.0f, 241},
                          {0.0f, 1},
                          {-1.0f, 1},
                          {std::numeric_limits<float>::quiet_NaN(), 1},
                          {1.0e9f, SheetAnimInfo::kMaxSamples}};
    for (const Case& c : cases) {
        EXPECT_EQ(c.samples, SheetAnimInfo::SampleCount(c.length)) << c.length;
    }
}

TEST_F(SheetAnimMeshTest, BakesEveryClipTheModelHasIntoPosedMeshes) {
    SheetAnimInfo& registry = SheetAnimInfo::Instance();
    EXPECT_TRUE(registry.ContainMesh(kModel));
    EXPECT_EQ(std::optional<std::uint16_t>(1), registry.GetMeshInfo(kModel));
    EXPECT_EQ(std::nullopt, registry.GetMeshInfo(99)) << "an unknown model is no crash";
    const AnimInfo& moving = Info(ESheetMeshAnim::MOVING);
    ASSERT_EQ(121, moving.keyframeCount);
    ASSERT_EQ(121u, moving.animMesh.size());
    // This is playing time, not the clip's 1 s: 120 steps lead from the first mesh to the last, at
    // 0.025 s each.
    EXPECT_FLOAT_EQ(3.0f, moving.animLength);
    // Sample k is posed at k x length / count.
    for (int k : {0, 60, 120}) {
        EXPECT_NEAR(k / 121.0f, moving.animMesh[static_cast<std::size_t>(k)]->vertices[0].x, 1e-5f)
            << k;
    }
    EXPECT_EQ(29, Info(ESheetMeshAnim::ATTACK).keyframeCount);
    EXPECT_EQ(nullptr,
              registry.GetAnimInfo(kModel, static_cast<std::uint16_t>(ESheetMeshAnim::DIE)))
        << "the model has no die clip";
}

// BakeModel loads no materials, so each lookup here ends in null, the blob material included.
// Numbers count from 1, which makes 0 an index below the range.
TEST_F(SheetAnimMeshTest, MaterialLookupsCheckTheirIndex) {
    SheetAnimInfo& registry = SheetAnimInfo::Instance();
    EXPECT_EQ(nullptr, registry.GetMaterial(ESheetMeshTexKind::WAR_GRAY, 0));
    EXPECT_EQ(nullptr, registry.GetMaterial(ESheetMeshTexKind::WAR_GRAY, 5));
    EXPECT_EQ(nullptr, registry.GetMaterial(static_cast<ESheetMeshTexKind>(9), 1));
    EXPECT_EQ(nullptr, registry.GetBlobMaterial());
}

TEST_F(SheetAnimMeshTest, StepsCatchUpWholeMissedStepsAndWrap) {
    struct Case {
        const char* what;
        int start;
        float speed;
        std::vector<float> frames;
        int step;
        float timer;
    };
    // At 0.025 s a step, 0.08 s is 3 steps with 0.005 s over, and 120 + 3 = 123 wraps to 2. The
    // last case is 400 steps with 0.01 s over: 1 + 400 = 401, less 3 x 121, is 38.
    const Case cases[] = {
        {"0.01 s then 0.06 s: +2 with 0.02 s left", 1, 1.0f, {0.01f, 0.06f}, 3, 0.02f},
        {"a frame shorter than a step", 1, 1.0f, {0.02f}, 1, 0.02f},
        {"120 + 3 wraps to 2 with 121 samples", 120, 1.0f, {0.08f}, 2, 0.005f},
        {"speed 2 doubles the time", 1, 2.0f, {0.03f}, 3, 0.01f},
        {"far behind wraps by the remainder", 1, 1.0f, {10.01f}, 38, 0.01f},
    };
    engine::Time::maximumDeltaTime = 100.0f;  // the far-behind case is one frame of 10 s
    for (const Case& c : cases) {
        SheetAnimMesh* soldier = Soldier();
        ASSERT_TRUE(soldier->PlayAnim(ESheetMeshAnim::MOVING, ESAWrapMode::LOOP, false, true));
        soldier->stepIndex = c.start;
        soldier->speed = c.speed;
        for (float dt : c.frames) {
            player.Frame(dt);
        }
        EXPECT_EQ(c.step, soldier->stepIndex) << c.what;
        EXPECT_NEAR(c.timer, soldier->animTimer, 1e-4f) << c.what;
        EXPECT_EQ(Info(ESheetMeshAnim::MOVING).animMesh[c.step - 1].get(), soldier->CurrentMesh())
            << c.what;
        // Removed at once, or this soldier would still be stepped in the frames of the later
        // cases.
        engine::Object::DestroyImmediate(soldier->GetSceneObject());
    }
}

TEST_F(SheetAnimMeshTest, OnceHoldsTheLastMeshAndNotifiesOnce) {
    SheetAnimMesh* soldier = Soldier();
    std::vector<ESheetMeshAnim> notified;
    soldier->animNotify = [&](ESheetMeshAnim anim) { notified.push_back(anim); };
    ASSERT_TRUE(soldier->PlayAnim(ESheetMeshAnim::ATTACK, ESAWrapMode::ONCE, false, false));
    // Attack has 29 meshes, so the last one is reached after 28 steps, or 0.7 s. The 3 s played
    // here leave time for a second notice to show up if there were one.
    for (int i = 0; i < 30; ++i) {
        player.Frame(0.1f);
    }
    EXPECT_EQ(std::vector<ESheetMeshAnim>{ESheetMeshAnim::ATTACK}, notified);
    EXPECT_FALSE(soldier->isPlaying);
    EXPECT_EQ(Info(ESheetMeshAnim::ATTACK).animMesh.back().get(), soldier->CurrentMesh());
}

TEST_F(SheetAnimMeshTest, DefaultFallsBackToIdleAndReportsTheFinishedAnimation) {
    SheetAnimMesh* soldier = Soldier();
    std::vector<ESheetMeshAnim> notified;
    soldier->animNotify = [&](ESheetMeshAnim anim) {
        notified.push_back(anim);
        // Checked inside the callback, because after the frame nobody could tell whether idle came
        // before or after the notice.
        EXPECT_EQ(ESheetMeshAnim::IDLE, soldier->curAnim) << "idle is on before the notice";
    };
    ASSERT_TRUE(soldier->PlayAnim(ESheetMeshAnim::ATTACK, ESAWrapMode::DEFAULT, false, false));
    for (int i = 0; i < 20; ++i) {
        player.Frame(0.1f);
    }
    EXPECT_EQ(std::vector<ESheetMeshAnim>{ESheetMeshAnim::ATTACK}, notified);
    EXPECT_EQ(ESheetMeshAnim::IDLE, soldier->curAnim);
    EXPECT_EQ(ESAWrapMode::LOOP, soldier->playMode);
    EXPECT_TRUE(soldier->isPlaying);
    EXPECT_EQ(Info(ESheetMeshAnim::IDLE).keyframeCount, soldier->keyframeCount);
}

TEST_F(SheetAnimMeshTest, PlayAnimRefusesTheSameAnimationAndOnesTheModelLacks) {
    SheetAnimMesh* soldier = Soldier();
    ASSERT_TRUE(soldier->PlayAnim(ESheetMeshAnim::MOVING, ESAWrapMode::LOOP, false, true));
    player.Frame(0.06f);
    const int step = soldier->stepIndex;
    const float timer = soldier->animTimer;
    // The animation already running is refused even with other flags. It stays at step 3 with 0.01
    // s left over, so repeated calls don't restart the clip.
    EXPECT_FALSE(soldier->PlayAnim(ESheetMeshAnim::MOVING, ESAWrapMode::LOOP, true, false));
    EXPECT_EQ(step, soldier->stepIndex);
    EXPECT_EQ(timer, soldier->animTimer);

    engine::Mesh* shown = soldier->CurrentMesh();
    // This refusal goes further: the soldier also stops, and it keeps the mesh it showed last
    // instead of going blank.
    EXPECT_FALSE(soldier->PlayAnim(ESheetMeshAnim::DIE, ESAWrapMode::ONCE, false, false));
    EXPECT_FALSE(soldier->isPlaying) << "no die clip: the soldier stops";
    player.Frame(0.1f);
    EXPECT_EQ(shown, soldier->CurrentMesh());
}

TEST_F(SheetAnimMeshTest, FrozenSoldiersShowTheirFirstMeshAndSampleAtATime) {
    // With MAX as its texture number, Init leaves the soldier on the first moving mesh and not
    // playing, so the half second of frames below changes nothing.
    SheetAnimMesh* frozen = Soldier(static_cast<std::uint8_t>(ESheetMeshTexKind::MAX));
    EXPECT_FALSE(frozen->isPlaying);
    EXPECT_EQ(Info(ESheetMeshAnim::MOVING).animMesh[0].get(), frozen->CurrentMesh());
    player.Frame(0.5f);
    EXPECT_EQ(Info(ESheetMeshAnim::MOVING).animMesh[0].get(), frozen->CurrentMesh());

    // 0.51 s is 20 whole steps past the first sample.
    frozen->SampleAnimation(ESheetMeshAnim::MOVING, 0.51f);
    EXPECT_FALSE(frozen->isPlaying);
    // 0.51 / 0.025 is 20.4, so 20 steps are added to step 1. That mesh was posed at 20/121 s, and
    // sampling it does not start playback.
    EXPECT_EQ(21, frozen->stepIndex);
    EXPECT_NEAR(20 / 121.0f, SampledX(*frozen), 1e-5f);
}

// Init is not called and nothing is baked under 77, so there is no mesh count to wrap by, and a
// remainder by 0 must not be taken. isPlaying starts out true; the first frame has to find the
// model missing and turn it off.
TEST_F(SheetAnimMeshTest, ASoldierWithoutBakedMeshesNeverDividesByZero) {
    auto* soldier = engine::SceneObject::Create("bare")->AddComponent<SheetAnimMesh>();
    soldier->modelID = 77;
    ASSERT_TRUE(soldier->isPlaying);
    player.Frame(0.1f);
    EXPECT_FALSE(soldier->isPlaying);
    soldier->SampleAnimation(ESheetMeshAnim::MOVING, 3.0f);
    EXPECT_EQ(nullptr, soldier->CurrentMesh());
}

}  // namespace
}  // namespace orv::test
