// SkelAnim's skeletons drawn among widgets, read back as pixels: a clipping
// scroll view cuts them at its edge, and an attachment swap shows the new
// image once its texture has loaded.

#include <gtest/gtest.h>

#include "anim/SkelAnim.h"
#include "engine/assets/Material.h"
#include "engine/assets/Shader.h"
#include "engine/render/MeshRenderer.h"
#include "tests/toolkit/UIFixture.h"
#include "toolkit/UIScrollView.h"

namespace orv {
namespace {

// A 60 x 20 quad on the root bone.
constexpr std::string_view kBar = R"({
  "bones": [{"name": "root"}],
  "slots": [{"name": "body", "bone": "root", "attachment": "quad"}],
  "skins": [{"name": "default", "attachments": {"body": {"quad": {"width": 60, "height": 20}}}}],
  "animations": {"idle": {"bones": {"root": {"rotate": [{"time": 0, "angle": 0}]}}}}
})";

const engine::Color32 kBlack(0, 0, 0, 255);
const engine::Color32 kRed(255, 0, 0, 255);
const engine::Color32 kBlue(0, 0, 255, 255);

class SkelAnimPixelsTest : public toolkit::test::UIFixture {
protected:
    engine::Texture2D* Solid(engine::Color32 color) {
        auto texture = std::make_shared<engine::Texture2D>(2, 2);
        texture->SetPixels32(std::vector<engine::Color32>(4, color));
        texture->Apply();
        _textures.push_back(texture);
        return texture.get();
    }

    // A skeleton drawn by the UI effect shader with a red image, placed by
    // a tiny target widget beside it.
    SkelAnim* MakeBar(engine::SceneObject* parent) {
        _material = std::make_shared<engine::Material>(engine::Shader::Find("UI/Effect"));
        _material->SetMainTexture(Solid(kRed));
        engine::SceneObject* object = Child("Bar", 0, 0, parent);
        object->AddComponent<engine::MeshRenderer>()->SetSharedMaterial(_material.get());
        auto* animation = object->AddComponent<skeleton::SkeletonAnimation>();
        auto asset = std::make_shared<skeleton::SkeletonDataAsset>();
        asset->skeletonFile = engine::Bytes(kBar.begin(), kBar.end());
        animation->skeletonDataAsset = asset;
        animation->Initialize(true);
        auto* anim = object->AddComponent<SkelAnim>();
        anim->SetRenderTarget(Block("Target", 0, 28, 1, 1, kBlack, 0, parent));
        anim->play("idle", 0);
        return anim;
    }

    std::shared_ptr<engine::Material> _material;
    std::vector<std::shared_ptr<engine::Texture2D>> _textures;
};

TEST_F(SkelAnimPixelsTest, AClippingScrollViewCutsTheSkeletonAtItsEdgeWhileItScrolls) {
    engine::SceneObject* view = Child("View");
    auto* clip = view->AddComponent<toolkit::UIPanel>();
    clip->clipping = toolkit::Clipping::SoftClip;
    clip->baseClipRegion = {0, 0, 40, 40};
    clip->SetDepth(1);
    auto* scroll = view->AddComponent<toolkit::UIScrollView>();
    scroll->movement = toolkit::Movement::Horizontal;
    scroll->restrictWithinPanel = false;
    MakeBar(view);
    Frame();
    // The quad spans x -30..30; the panel shows -20..20.
    EXPECT_EQ(PixelAt(-18, 0), kRed);
    EXPECT_EQ(PixelAt(18, 0), kRed);
    EXPECT_EQ(PixelAt(25, 0), kBlack) << "cut at the panel's right edge";
    EXPECT_EQ(PixelAt(-25, 0), kBlack) << "cut at the panel's left edge";
    EXPECT_EQ(PixelAt(0, 15), kBlack) << "above the quad";

    // Scrolled 15 to the right: the quad spans -15..45, the window stays.
    scroll->MoveRelative({15, 0, 0});
    Frame();
    EXPECT_EQ(PixelAt(-18, 0), kBlack);
    EXPECT_EQ(PixelAt(18, 0), kRed);
    EXPECT_EQ(PixelAt(25, 0), kBlack) << "still cut at the edge";
}

TEST_F(SkelAnimPixelsTest, ChangeAttachmentShowsTheTexturesImageOnceItHasLoaded) {
    SkelAnim* anim = MakeBar(rootObject);
    auto* portrait = Child("Portrait", 0, -28)->AddComponent<toolkit::UITexture>();
    portrait->SetDimensions(2, 2);
    Frame();
    EXPECT_EQ(PixelAt(10, 0), kRed);

    ASSERT_EQ(anim->changeAttachment("body", portrait), "");
    Frame();
    EXPECT_EQ(PixelAt(10, 0), kRed) << "the texture is still loading";

    portrait->SetMainTexture(Solid(kBlue));
    Frame();
    Frame();
    EXPECT_EQ(PixelAt(10, 0), kBlue);
    EXPECT_EQ(PixelAt(-25, 0), kBlue) << "the copy keeps the 60 x 20 size";
    EXPECT_EQ(PixelAt(0, 15), kBlack);
}

}  // namespace
}  // namespace orv
