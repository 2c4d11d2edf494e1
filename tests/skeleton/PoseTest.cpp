/*
 * Checks the way from animation to geometry against values worked out by hand or built a second
 * way. AnimationState advances time and writes local bone and slot values into a Skeleton,
 * UpdateWorldTransform composes them from parent to child, and SkeletonMesh turns the result into
 * vertices. World values and meshes are stale until these steps have run in that order. Other
 * tests write to bones or apply an Animation directly, to look at one stage alone. Comparisons use
 * a small tolerance for hand-computed floats, and exact equality where two code paths must agree.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>

#include "engine/Console.h"
#include "skeleton/AnimationState.h"
#include "skeleton/Skeleton.h"
#include "skeleton/SkeletonMesh.h"
#include "tests/skeleton/TestSkeletons.h"

namespace orv::skeleton {
namespace {

// Bone angles are in degrees, while std::cos and std::sin take radians.
constexpr float kDeg = std::numbers::pi_v<float> / 180.0f;

// One skeleton with the state that animates it. The order of the members matters, because mixes
// and skeleton are built from data and state from mixes. The state shares the mixes object, so a
// test can still change mix times after the rig is built.
struct Rig {
    std::shared_ptr<SkeletonData> data = test::TwoBones();
    std::shared_ptr<AnimationStateData> mixes = std::make_shared<AnimationStateData>(data);
    Skeleton skeleton{data};
    AnimationState state{mixes};

    // One frame: advance the tracks, write the local pose, then compose world transforms. Without
    // the last step worldX and WorldRotationX would still show the previous pose.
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
    // Four frames of 0.125 s land exactly on 0.5 s, where the stepped x must already have its new
    // value of 25. At that time the root is at 45 and the arm at 60 * 0.125 = 7.5 degrees.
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
        // The root's angle swings the arm round the root at (10, 0). After four frames this gives
        // x = 10 + 25 * cos 45 = 27.68 and y = 17.68.
        EXPECT_NEAR(arm.worldX, 10.0f + c.armX * std::cos(c.rootAngle * kDeg), 1e-3f);
        EXPECT_NEAR(arm.worldY, c.armX * std::sin(c.rootAngle * kDeg), 1e-3f);
        EXPECT_NEAR(arm.WorldRotationX(), c.rootAngle + c.armAngle, 1e-3f);
    }
}

TEST(SkeletonPose, MixHalfwayThroughTheDefaultMixIsHalfwayBetweenPoses) {
    // The first round uses the default mix of 0.2 s, so 0.1 s is half of it and gives 45. The
    // second sets 0.4 s for this pair, which wins over the default: 0.1 / 0.4 is a quarter, and 90
    // * 0.25 = 22.5.
    for (const auto& [pairMix, expected] : {std::pair{0.0f, 45.0f}, std::pair{0.4f, 22.5f}}) {
        Rig rig;
        rig.mixes->defaultMix = 0.2f;
        if (pairMix > 0.0f) {
            // The mix time belongs to the change from the first name to the second, and is set
            // before that change happens.
            rig.mixes->SetMix("held0", "held90", pairMix);
        }
        rig.state.SetAnimation(0, "held0", true);
        rig.Frame(0.1f);
        const auto entry = rig.state.SetAnimation(0, "held90", true);
        rig.Frame(0.1f);
        EXPECT_NEAR(rig.skeleton.FindBone("root")->rotation, expected, 1e-4f);
        // The attachment key switches only once the new entry outweighs the old.
        EXPECT_EQ(rig.skeleton.FindSlot("hand")->GetAttachment() == nullptr, expected > 30.0f);
        // 0.4 s after the switch both mix times have run out, so the old entry is dropped and the
        // new one sets the pose alone.
        rig.Frame(0.3f);
        EXPECT_NEAR(rig.skeleton.FindBone("root")->rotation, 90.0f, 1e-4f);
        EXPECT_EQ(entry->mixingFrom, nullptr);
    }
}

// Prepared animations pose runs of bone timelines keyed at the same times
// in one pass; the result must be the timeline-by-timeline one, bit for bit,
// through linear, stepped and Bézier segments, with a colour timeline between
// two runs and a lone timeline after them, at times before, on and past the keys.
TEST(SkeletonPose, PreparedRunsPoseExactlyAsSingleTimelines) {
    const std::vector<float> times = {0.0f, 0.5f, 1.0f};
    // One curve for each key, shaping the stretch from that key to the next: Bézier from 0 to 0.5,
    // stepped from 0.5 to 1. The last key has no stretch after it.
    const std::vector<Curve> mixed = {
        Curve::Bezier(0.3f, 0.1f, 0.6f, 0.9f), {CurveType::Stepped}, {}};
    Animation animation;
    // The first three timelines pose bones at the same times and form one run. The colour timeline
    // breaks it, Shear and Rotate form the second, and the final Translate has its own single key
    // at 0.25. Values lie key by key: one number for Rotate, two for Translate, Scale and Shear,
    // four for Color.
    animation.curves = {
        {TimelineType::Rotate, 0, times, {0, 40, 90}, {{}, {}, {}}},
        {TimelineType::Translate, 1, times, {0, 0, 5, -2, 7, 3}, mixed},
        {TimelineType::Scale, 0, times, {1, 1, 2, 0.5f, 1, 3}, {{}, {}, {}}},
        {TimelineType::Color, 0, times, {1, 1, 1, 1, 0, 0.5f, 1, 0.25f, 1, 0, 0, 1}, mixed},
        {TimelineType::Shear, 1, times, {0, 0, 10, 5, 20, 0}, mixed},
        {TimelineType::Rotate, 1, times, {0, -30, 10}, {{}, {}, {}}},
        {TimelineType::Translate, 0, {0.25f}, {3, 4}, {{}}},
    };
    animation.duration = animation.ComputeDuration();
    // The copy is taken before Prepare, so it has no runs and poses timeline by timeline.
    Animation single = animation;
    animation.Prepare();
    ASSERT_EQ(animation.poseRuns.size(), 2u);

    for (const float time : {-0.1f, 0.0f, 0.2f, 0.5f, 0.7f, 1.0f, 1.5f}) {
        SCOPED_TRACE(time);
        // New rigs for each time, so a value left by an earlier time cannot hide one that was not
        // written.
        Rig prepared;
        Rig plain;
        animation.Apply(prepared.skeleton, time, 1.0f);
        single.Apply(plain.skeleton, time, 1.0f);
        for (std::size_t i = 0; i < prepared.skeleton.Bones().size(); ++i) {
            const Bone& a = prepared.skeleton.Bones()[i];
            const Bone& b = plain.skeleton.Bones()[i];
            // Exact equality on purpose: a difference in the last bit between the two paths counts
            // as a failure.
            EXPECT_EQ(a.rotation, b.rotation);
            EXPECT_EQ(a.x, b.x);
            EXPECT_EQ(a.y, b.y);
            EXPECT_EQ(a.scaleX, b.scaleX);
            EXPECT_EQ(a.scaleY, b.scaleY);
            EXPECT_EQ(a.shearX, b.shearX);
            EXPECT_EQ(a.shearY, b.shearY);
        }
        EXPECT_EQ(prepared.skeleton.Slots()[0].color, plain.skeleton.Slots()[0].color);
    }
}

// Four bones and four slots; "wag" keys bones and slots the two-bone
// skeleton lacks beside its root, which both have.
constexpr const char* kWide = R"({
  "name": "wide",
  "bones": [{"name": "root"}, {"name": "arm", "parent": "root"},
            {"name": "tail", "parent": "root"}, {"name": "tip", "parent": "tail"}],
  "slots": [{"name": "hand", "bone": "arm"}, {"name": "body", "bone": "root"},
            {"name": "tail", "bone": "tail"}, {"name": "tip", "bone": "tip"}],
  "skins": [{"name": "default", "attachments": {
    "tip": {"dot": {"type": "region", "width": 1, "height": 1}}}}],
  "animations": {"wag": {
    "bones": {"root": {"rotate": [{"time": 0, "angle": 90}]},
              "tip": {"rotate": [{"time": 0, "angle": 45}],
                      "translate": [{"time": 0, "x": 3, "y": 0}]}},
    "slots": {"tip": {"color": [{"time": 0, "color": "00ff00ff"}],
                      "attachment": [{"time": 0, "name": "dot"}]}},
    "drawOrder": [{"time": 0, "order": ["tip", "tail", "body", "hand"]}]
  }}
})";

// Collects warnings from the console for as long as it lives. The handler keeps a pointer to this
// object, so it must not be copied or moved, and the destructor has to unregister it before lines
// goes away.
struct Warnings {
    Warnings() {
        handle = engine::Console::AddLogHandler(
            [this](const std::string& text, const std::string&, engine::LogType type) {
                if (type == engine::LogType::Warning) {
                    lines.push_back(text);
                }
            });
    }
    ~Warnings() { engine::Console::RemoveLogHandler(handle); }
    int handle;
    std::vector<std::string> lines;
};

// A script may pair skeleton data and animations from different assets:
// timelines naming bones, slots or draw orders the skeleton lacks are
// skipped (the rest still pose), reported once per animation and skeleton.
TEST(SkeletonPose, AnAnimationOfOtherDataPosesOnlyWhatTheSkeletonHas) {
    std::string error;
    std::shared_ptr<SkeletonData> wide = ReadSkeletonJson(kWide, error);
    ASSERT_TRUE(wide) << error;
    const Animation& wag = *wide->FindAnimation("wag");
    Skeleton own(wide);
    EXPECT_TRUE(wag.Fits(own));
    // Collecting starts before the animation is applied to its own skeleton, so the count of one
    // further down also shows that a fitting skeleton causes no warning.
    Warnings warnings;
    wag.Apply(own, 0.5f, 1.0f);
    EXPECT_NEAR(own.FindBone("tip")->rotation, 45.0f, 1e-4f);
    // The key names the slots from "tip" to "hand", which are the indices 3, 2, 1, 0.
    EXPECT_EQ(own.DrawOrder(), (std::vector<int>{3, 2, 1, 0}));

    Rig small;
    EXPECT_FALSE(wag.Fits(small.skeleton));
    // Applied three times and at different strengths, yet a single warning is expected. The last
    // alpha of 1 brings the root fully to 90.
    for (const float alpha : {1.0f, 0.5f, 1.0f}) {
        wag.Apply(small.skeleton, 0.5f, alpha);
    }
    EXPECT_NEAR(small.skeleton.FindBone("root")->rotation, 90.0f, 1e-4f);
    EXPECT_EQ(small.skeleton.DrawOrder(), (std::vector<int>{0, 1}));
    EXPECT_EQ(small.skeleton.Slots()[1].color, small.data->slots[1].color);
    // Composing the bones and building a mesh afterwards goes through the indices that the foreign
    // animation might have disturbed.
    small.skeleton.UpdateWorldTransform();
    SkeletonMesh mesh;
    mesh.Build(small.skeleton);
    ASSERT_EQ(warnings.lines.size(), 1u);
    EXPECT_NE(warnings.lines[0].find("\"wag\""), std::string::npos) << warnings.lines[0];
    // The five are the tip's rotate, translate, colour and attachment timelines and the draw
    // order. The root's rotate is the sixth and fits.
    EXPECT_NE(warnings.lines[0].find("5 of its timelines"), std::string::npos) << warnings.lines[0];

    // The other way round: a draw order of two slots leaves a skeleton of four as it was.
    Animation swap;
    swap.name = "swap";
    // One key at time 0 that swaps two slots; it suits the small skeleton and is too short for the
    // wide one.
    swap.drawOrder = {{0.0f}, {{1, 0}}};
    swap.Prepare();
    EXPECT_TRUE(swap.Fits(small.skeleton));
    swap.Apply(own, 0.0f, 1.0f);
    EXPECT_EQ(own.DrawOrder(), (std::vector<int>{3, 2, 1, 0}));
    // A second animation on another skeleton is a new pair, so it adds one more warning.
    EXPECT_EQ(warnings.lines.size(), 2u);
}

TEST(SkeletonPose, ClearedTracksLeaveThePose) {
    Rig rig;
    rig.state.SetAnimation(0, "held90", true);
    // If track 3 kept playing, its "held0" would also pose the root; it is cleared before the
    // first frame, so the root must show 90.
    rig.state.SetAnimation(3, "held0", true);
    // A missing name and track numbers outside 0 to kMaxTracks - 1 give null. The failed call on
    // track 0 must leave "held90" playing there, as the frame below shows.
    EXPECT_EQ(rig.state.SetAnimation(0, "missing", true), nullptr);
    EXPECT_EQ(rig.state.SetAnimation(AnimationState::kMaxTracks, "held0", true), nullptr);
    EXPECT_EQ(rig.state.SetAnimation(-1, "held0", true), nullptr);
    rig.state.ClearTrack(3);
    EXPECT_EQ(rig.state.GetCurrent(3), nullptr);
    rig.Frame(0.1f);
    EXPECT_NEAR(rig.skeleton.FindBone("root")->rotation, 90.0f, 1e-4f);
    rig.state.ClearTracks();
    EXPECT_EQ(rig.state.GetCurrent(0), nullptr);
    // With no tracks left, Apply writes nothing and the bone stays at 90. Going back to the setup
    // pose takes an explicit SetToSetupPose, which also restores the hand's attachment.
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
    // Four corners of the quad and three mesh vertices, with x and y for each.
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
    // The quad uses six indices, so entry 6 is the first of the mesh. Its vertex 0 becomes 4,
    // because the quad's four vertices come before it.
    EXPECT_EQ(mesh.indices[6], 4u);
    // Colours are stored per vertex, so entry 4 is the first mesh vertex. An alpha of one half is
    // 127.5 of 255 and rounds to 128.
    EXPECT_EQ(mesh.colors[4], engine::Color32(255, 0, 0, 128));
    // Both attachments go into a single submesh of 6 + 3 indices.
    ASSERT_EQ(mesh.submeshes.size(), 1u);
    EXPECT_EQ(mesh.submeshes[0].indexCount, 9u);
}

// A mesh rebuilt after a change must equal one built from scratch, and it
// renews its layout and colours exactly when they changed (copies rely on it).
TEST(SkeletonMesh, RebuildAfterEachKindOfChangeMatchesAFreshBuild) {
    // A named change to the skeleton, and whether it must renew the layout and the colours. Where
    // the layout is renewed, these cases expect the colours to be renewed as well.
    struct Case {
        const char* change;
        std::function<void(Skeleton&)> apply;
        bool relaid;
        bool recoloured;
    };
    // The cast is unchecked and the pointer is followed at once, so the slot has to show a region
    // attachment when this is called.
    const auto hand = [](Skeleton& skeleton) -> RegionAttachment& {
        return static_cast<RegionAttachment&>(*skeleton.FindSlot("hand")->GetAttachment());
    };
    const Case cases[] = {
        {"a bone moves", [](Skeleton& s) { s.FindBone("root")->rotation = 30.0f; }, false, false},
        {"a slot's colour", [](Skeleton& s) { s.FindSlot("hand")->color.g = 0.0f; }, false, true},
        {"the skeleton's alpha", [](Skeleton& s) { s.color.a = 0.5f; }, false, true},
        {"an attachment's colour in place", [&](Skeleton& s) { hand(s).color.b = 0.25f; }, false,
         true},
        {"a second slot shows a mesh", [](Skeleton& s) { s.SetAttachment(1, "mesh"); }, true, true},
        {"a slot is emptied", [](Skeleton& s) { s.SetAttachment(0, ""); }, true, true},
        {"the draw order turns round",
         [](Skeleton& s) {
             s.SetAttachment(1, "mesh");
             std::reverse(s.DrawOrder().begin(), s.DrawOrder().end());
         },
         true, true},
        {"a copy with other uvs is swapped in",
         [&](Skeleton& s) {
             // Works on a copy, so the slot gets a different attachment object and the original
             // keeps its texture coordinates.
             auto copy = hand(s).Copy();
             copy->SetUVs(0.5f, 1.0f, 1.0f, 0.5f, true);
             s.FindSlot("hand")->SetAttachment(copy);
         },
         true, true},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.change);
        // Each case gets its own skeleton data, because some of them edit an attachment in place
        // and the change would reach the next case.
        Rig rig;
        SkeletonMesh kept;
        kept.Build(rig.skeleton);
        // Revisions are taken after the first build, so a later difference comes from the change
        // alone.
        const auto layout = kept.LayoutRevision();
        const auto colours = kept.ColorRevision();

        each.apply(rig.skeleton);
        rig.skeleton.UpdateWorldTransform();
        // The kept mesh is built a second time over its old contents; anything wrongly reused
        // shows up as a difference from the fresh one.
        kept.Build(rig.skeleton);
        SkeletonMesh fresh;
        fresh.Build(rig.skeleton);
        EXPECT_EQ(kept.positions, fresh.positions);
        EXPECT_EQ(kept.uvs, fresh.uvs);
        EXPECT_EQ(kept.colors, fresh.colors);
        EXPECT_EQ(kept.indices, fresh.indices);
        ASSERT_EQ(kept.submeshes.size(), fresh.submeshes.size());
        for (std::size_t i = 0; i < fresh.submeshes.size(); ++i) {
            EXPECT_EQ(kept.submeshes[i].page, fresh.submeshes[i].page);
            EXPECT_EQ(kept.submeshes[i].firstIndex, fresh.submeshes[i].firstIndex);
            EXPECT_EQ(kept.submeshes[i].indexCount, fresh.submeshes[i].indexCount);
        }
        // Compares in both directions: a revision that changes without need fails just like one
        // that stays when it should change.
        EXPECT_EQ(kept.LayoutRevision() != layout, each.relaid);
        EXPECT_EQ(kept.ColorRevision() != colours, each.recoloured);
    }

    // Texture coordinates changed in place are taken up once the mesh is told.
    Rig rig;
    SkeletonMesh kept;
    kept.Build(rig.skeleton);
    hand(rig.skeleton).SetUVs(0.25f, 0.5f, 0.5f, 0.25f, false);
    // The slot still holds the same attachment object with the same number of vertices, so the
    // edit has to be announced; the next Build then reads the coordinates again.
    kept.Invalidate();
    kept.Build(rig.skeleton);
    SkeletonMesh fresh;
    fresh.Build(rig.skeleton);
    EXPECT_EQ(kept.uvs, fresh.uvs);
}

}  // namespace
}  // namespace orv::skeleton
