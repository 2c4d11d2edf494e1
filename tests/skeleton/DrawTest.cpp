// A skeleton animation component drawing through a mesh renderer, read back
// as pixels of the screen.
#include <gtest/gtest.h>

#include "engine/Screen.h"
#include "engine/assets/Material.h"
#include "engine/assets/Shader.h"
#include "engine/assets/Texture2D.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ReadPixels.h"
#include "engine/scene/Player.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "skeleton/SkeletonAnimation.h"

namespace orv::skeleton {
namespace {

// Both sides of the screen in pixels. A square screen has 32 pixels to a world unit across and up,
// so PixelAtWorld can use one formula for both axes.
constexpr int kSide = 64;

// A 40 x 40 red quad on "arm", 50 to the left or right of the root.
constexpr const char* kSides = R"({
  "bones": [{"name": "root"}, {"name": "arm", "parent": "root"}],
  "slots": [{"name": "body", "bone": "arm", "color": "ff0000ff", "attachment": "quad"}],
  "skins": [{"name": "default", "attachments": {"body": {"quad": {"width": 40, "height": 40}}}}],
  "animations": {
    "left": {"bones": {"arm": {"translate": [{"time": 0, "x": -50}]}}},
    "right": {"bones": {"arm": {"translate": [{"time": 0, "x": 50}]}}}
  }
})";

// Owns the material, which MakeSkeleton gives to the renderer as a raw pointer, so it has to live
// while frames are drawn.
class SkeletonDrawTest : public ::testing::Test {
protected:
    void SetUp() override { engine::Screen::SetResolution(kSide, kSide, false); }
    void TearDown() override { engine::Screen::Reset(); }

    // Copies a 1 x 1 rectangle of the screen into a 1 x 1 texture. World -1 to 1 maps to 0 to 64:
    // x = -0.5 gives (-0.5 + 1) * 0.5 * 64 = 16, and 0.5 gives 48. Arguments must stay below 1,
    // since 1.0 gives 64, one past the last pixel.
    static engine::Color32 PixelAtWorld(float x, float y) {
        engine::Texture2D one(1, 1);
        const int px = static_cast<int>((x + 1.0f) * 0.5f * kSide);
        const int py = static_cast<int>((y + 1.0f) * 0.5f * kSide);
        engine::ReadPixels(one, engine::Rect(static_cast<float>(px), static_cast<float>(py), 1, 1),
                           0, 0);
        return one.GetPixel32(0, 0);
    }

    SkeletonAnimation* MakeSkeleton() {
        engine::SceneObject* camera = engine::SceneObject::Create("Camera");
        auto* lens = camera->AddComponent<engine::Camera>();
        // An opaque black background makes a pixel with no quad over it read (0, 0, 0, 255), the
        // value the tests compare with.
        lens->clearFlags = engine::CameraClearFlags::SolidColor;
        lens->backgroundColor = engine::Color(0, 0, 0, 1);
        lens->orthographic = true;
        // One unit above and below the centre is visible, the -1 to 1 range that PixelAtWorld
        // assumes.
        lens->orthographicSize = 1.0f;

        auto asset = std::make_shared<SkeletonDataAsset>();
        const std::string_view json = kSides;
        asset->skeletonFile = engine::Bytes(json.begin(), json.end());
        // Turns skeleton units into world units: the offset of 50 becomes 0.5 and the width of 40
        // becomes 0.4, so the left quad covers x from -0.7 to -0.3.
        asset->scale = 0.01f;
        // Without a crossfade, one frame after a switch the arm is already at its new place and
        // not somewhere between the two.
        asset->defaultMix = 0.0f;
        engine::SceneObject* object = engine::SceneObject::Create("Hero");
        object->GetTransform()->SetPosition({0, 0, 10});
        auto* renderer = object->AddComponent<engine::MeshRenderer>();
        renderer->SetSharedMaterial(_material.get());
        auto* animation = object->AddComponent<SkeletonAnimation>();
        animation->skeletonDataAsset = asset;
        animation->Initialize(true);
        return animation;
    }

    engine::Player _player;
    std::shared_ptr<engine::Material> _material =
        std::make_shared<engine::Material>(engine::Shader::Find("Unlit/Vertex Color"));
};

TEST_F(SkeletonDrawTest, TheRegionDrawsAtItsBonesWorldPositionAndFollowsTheAnimation) {
    SkeletonAnimation* animation = MakeSkeleton();
    ASSERT_TRUE(animation->Valid());
    animation->State()->SetAnimation(0, "left", true);
    _player.Frame(0.02f);
    const engine::Color32 red(255, 0, 0, 255);
    const engine::Color32 black(0, 0, 0, 255);
    EXPECT_EQ(PixelAtWorld(-0.5f, 0.0f), red);
    // World y 0.25 is pixel row 40; the quad ends at 0.2, or 38.4 in pixels, so this row lies just
    // above it.
    EXPECT_EQ(PixelAtWorld(-0.5f, 0.25f), black) << "the quad is 0.4 high";
    EXPECT_EQ(PixelAtWorld(0.5f, 0.0f), black);

    animation->State()->SetAnimation(0, "right", true);
    _player.Frame(0.02f);
    EXPECT_EQ(PixelAtWorld(-0.5f, 0.0f), black);
    EXPECT_EQ(PixelAtWorld(0.5f, 0.0f), red);

    // Disabled, it holds its pose; Update(0) applies what the tracks say now.
    animation->SetEnabled(false);
    animation->State()->SetAnimation(0, "left", true);
    _player.Frame(0.02f);
    EXPECT_EQ(PixelAtWorld(0.5f, 0.0f), red);
    // With the component disabled the test takes the steps itself: Update poses the skeleton,
    // RebuildMeshNow turns the pose into vertices, and the next frame draws them.
    animation->Update(0.0f);
    animation->RebuildMeshNow();
    _player.Frame(0.02f);
    EXPECT_EQ(PixelAtWorld(-0.5f, 0.0f), red);
}

// Frames copy only the positions into the drawn mesh unless the build
// rewrote more: a colour change and an emptied slot must still show.
TEST_F(SkeletonDrawTest, ColourAndAttachmentChangesAreRedrawn) {
    SkeletonAnimation* animation = MakeSkeleton();
    animation->State()->SetAnimation(0, "left", true);
    _player.Frame(0.02f);
    EXPECT_EQ(PixelAtWorld(-0.5f, 0.0f), engine::Color32(255, 0, 0, 255));

    // The "left" animation keys no colour, so the next frame does not overwrite one written to the
    // slot by hand.
    animation->GetSkeleton()->FindSlot("body")->color = engine::Color(0, 1, 0, 1);
    _player.Frame(0.02f);
    EXPECT_EQ(PixelAtWorld(-0.5f, 0.0f), engine::Color32(0, 255, 0, 255));

    animation->GetSkeleton()->SetAttachment(0, "");
    _player.Frame(0.02f);
    EXPECT_EQ(PixelAtWorld(-0.5f, 0.0f), engine::Color32(0, 0, 0, 255));

    // The quad comes back green, because the colour belongs to the slot and outlasts a change of
    // attachment.
    animation->GetSkeleton()->SetAttachment(0, "quad");
    _player.Frame(0.02f);
    EXPECT_EQ(PixelAtWorld(-0.5f, 0.0f), engine::Color32(0, 255, 0, 255));
}

TEST_F(SkeletonDrawTest, ADamagedSkeletonFileShowsNothing) {
    auto asset = std::make_shared<SkeletonDataAsset>();
    // Four header letters and one more byte: the data stops inside the four-byte version number.
    asset->skeletonFile = engine::Bytes{'O', 'R', 'V', 'S', 1};
    EXPECT_EQ(asset->GetSkeletonData(true), nullptr);
    engine::SceneObject* object = engine::SceneObject::Create("Broken");
    auto* animation = object->AddComponent<SkeletonAnimation>();
    animation->skeletonDataAsset = asset;
    animation->Initialize(true);
    EXPECT_FALSE(animation->Valid());
    // Nothing is asserted from here on; the calls just have to return normally without a skeleton.
    animation->Update(0.1f);
    animation->RebuildMeshNow();
    _player.Frame(0.02f);
}

TEST(SkeletonRenderSeparator, PartIGetsBasePlusITimesStep) {
    engine::Player player;
    engine::SceneObject* object = engine::SceneObject::Create("Parts");
    auto* separator = object->AddComponent<SkeletonRenderSeparator>();
    std::vector<engine::MeshRenderer*> parts;
    for (int i = 0; i < 3; ++i) {
        engine::SceneObject* part = engine::SceneObject::Create("Part");
        parts.push_back(part->AddComponent<engine::MeshRenderer>());
        separator->partsRenderers.push_back(parts.back());
    }
    // Both setters run after the parts are listed. Part 2 ends at 100 + 2 * 5 = 110.
    separator->SetSortingStep(5);
    separator->SetBaseSortingOrder(100);
    EXPECT_EQ(parts[0]->sortingOrder, 100);
    EXPECT_EQ(parts[1]->sortingOrder, 105);
    EXPECT_EQ(parts[2]->sortingOrder, 110);
}

}  // namespace
}  // namespace orv::skeleton
