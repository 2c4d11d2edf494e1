#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "skeleton/AnimationState.h"
#include "skeleton/Skeleton.h"
#include "skeleton/SkeletonMesh.h"
#include "tests/skeleton/TestSkeletons.h"

namespace orv::skeleton {
namespace {

constexpr float kDeg = std::numbers::pi_v<float> / 180.0f;

struct Rig {
    std::shared_ptr<SkeletonData> data = test::TwoBones();
    std::shared_ptr<AnimationStateData> mixes = std::make_shared<AnimationStateData>(data);
    Skeleton skeleton{data};
    AnimationState state{mixes};

    void Frame(float dt) {
        state.Update(dt);
        state.Apply(skeleton);
        skeleton.UpdateWorldTransform();
    }
};

TEST(SkeletonPose, SetupPoseComposesDownTheHierarchy) {
    Rig rig;
    auto* root = rig.skeleton.FindBone("root");
    root->rotation = 90.0f;
    root->scaleX = 2.0f;
    rig.skeleton.UpdateWorldTransform();
    const Bone& arm = *rig.skeleton.FindBone("arm");
    // 20 along a root turned up and stretched twice along its x.
    EXPECT_NEAR(arm.worldX, 10.0f, 1e-4f);
    EXPECT_NEAR(arm.worldY, 40.0f, 1e-4f);
    EXPECT_NEAR(arm.WorldRotationX(), 90.0f, 1e-4f);
    EXPECT_NEAR(arm.WorldScaleX(), 2.0f, 1e-5f);
}

TEST(SkeletonPose, TwoBoneAnimationMatchesHandComputedTransforms) {
    struct Case {
        int frames;
        float rootAngle;  // linear 0 -> 90 over 1 s
        float armX;       // stepped 20 -> 25 at 0.5 s
        float armAngle;   // Bézier: 60 t^3
    };
    const Case cases[] = {
        {3, 33.75f, 20.0f, 60.0f * 0.375f * 0.375f * 0.375f},
        {4, 45.0f, 25.0f, 7.5f},
        {6, 67.5f, 25.0f, 60.0f * 0.75f * 0.75f * 0.75f},
    };
    for (const auto& c : cases) {
        Rig rig;
        rig.state.SetAnimation(0, "swing", false);
        for (int i = 0; i < c.frames; ++i) {
            rig.Frame(0.125f);
        }
        SCOPED_TRACE(c.frames);
        const Bone& root = *rig.skeleton.FindBone("root");
        const Bone& arm = *rig.skeleton.FindBone("arm");
        EXPECT_NEAR(root.worldX, 10.0f, 1e-4f);
        EXPECT_NEAR(root.WorldRotationX(), c.rootAngle, 1e-3f);
        EXPECT_NEAR(arm.worldX, 10.0f + c.armX * std::cos(c.rootAngle * kDeg), 1e-3f);
        EXPECT_NEAR(arm.worldY, c.armX * std::sin(c.rootAngle * kDeg), 1e-3f);
        EXPECT_NEAR(arm.WorldRotationX(), c.rootAngle + c.armAngle, 1e-3f);
    }
}

TEST(SkeletonPose, MixHalfwayThroughTheDefaultMixIsHalfwayBetweenPoses) {
    for (const auto& [pairMix, expected] : {std::pair{0.0f, 45.0f}, std::pair{0.4f, 22.5f}}) {
        Rig rig;
        rig.mixes->defaultMix = 0.2f;
        if (pairMix > 0.0f) {
            rig.mixes->SetMix("held0", "held90", pairMix);
        }
        rig.state.SetAnimation(0, "held0", true);
        rig.Frame(0.1f);
        const auto entry = rig.state.SetAnimation(0, "held90", true);
        rig.Frame(0.1f);
        EXPECT_NEAR(rig.skeleton.FindBone("root")->rotation, expected, 1e-4f);
        // The attachment key switches only once the new entry outweighs the old.
        EXPECT_EQ(rig.skeleton.FindSlot("hand")->GetAttachment() == nullptr, expected > 30.0f);
        rig.Frame(0.3f);
        EXPECT_NEAR(rig.skeleton.FindBone("root")->rotation, 90.0f, 1e-4f);
        EXPECT_EQ(entry->mixingFrom, nullptr);
    }
}

TEST(SkeletonPose, ClearedTracksLeaveThePose) {
    Rig rig;
    rig.state.SetAnimation(0, "held90", true);
    rig.state.SetAnimation(3, "held0", true);
    EXPECT_EQ(rig.state.SetAnimation(0, "missing", true), nullptr);
    EXPECT_EQ(rig.state.SetAnimation(AnimationState::kMaxTracks, "held0", true), nullptr);
    EXPECT_EQ(rig.state.SetAnimation(-1, "held0", true), nullptr);
    rig.state.ClearTrack(3);
    EXPECT_EQ(rig.state.GetCurrent(3), nullptr);
    rig.Frame(0.1f);
    EXPECT_NEAR(rig.skeleton.FindBone("root")->rotation, 90.0f, 1e-4f);
    rig.state.ClearTracks();
    EXPECT_EQ(rig.state.GetCurrent(0), nullptr);
    rig.Frame(0.1f);
    EXPECT_NEAR(rig.skeleton.FindBone("root")->rotation, 90.0f, 1e-4f);
    rig.skeleton.SetToSetupPose();
    EXPECT_EQ(rig.skeleton.FindBone("root")->rotation, 0.0f);
    EXPECT_NE(rig.skeleton.FindSlot("hand")->GetAttachment(), nullptr);
}

TEST(SkeletonMesh, QuadSitsAtItsBoneAndWeightsBlendBones) {
    Rig rig;
    rig.skeleton.SetAttachment(1, "mesh");
    rig.skeleton.FindBone("root")->rotation = 90.0f;
    rig.skeleton.UpdateWorldTransform();
    SkeletonMesh mesh;
    mesh.Build(rig.skeleton);
    ASSERT_EQ(mesh.positions.size(), (4u + 3u) * 2u);
    // The arm sits at (10, 20) turned 90 degrees: the 4x2 quad's bottom left
    // corner (-2, -1) goes to (11, 18).
    EXPECT_NEAR(mesh.positions[0], 11.0f, 1e-4f);
    EXPECT_NEAR(mesh.positions[1], 18.0f, 1e-4f);
    EXPECT_NEAR(mesh.uvs[0], 0.0f, 1e-6f);
    EXPECT_NEAR(mesh.uvs[1], 0.0f, 1e-6f);
    // Mesh vertex 1: half (2, 0) through root -> (10, 2), half through arm -> (10, 22).
    EXPECT_NEAR(mesh.positions[8 + 2], 10.0f, 1e-4f);
    EXPECT_NEAR(mesh.positions[8 + 3], 12.0f, 1e-4f);
    EXPECT_EQ(mesh.indices.size(), 9u);
    EXPECT_EQ(mesh.indices[6], 4u);
    EXPECT_NEAR(mesh.colors[4].r, 1.0f, 1e-6f);
    EXPECT_NEAR(mesh.colors[4].g, 0.0f, 1e-6f);
    EXPECT_NEAR(mesh.colors[4].a, 128.0f / 255.0f, 1e-6f);
    ASSERT_EQ(mesh.submeshes.size(), 1u);
    EXPECT_EQ(mesh.submeshes[0].indexCount, 9u);
}

}  // namespace
}  // namespace orv::skeleton
