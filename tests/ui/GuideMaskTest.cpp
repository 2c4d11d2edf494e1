// The tutorial mask: sprite holes read from the atlas's alpha texture, the
// texture-hole mask, and touches passing through holes to what lies beneath.

#include <gtest/gtest.h>

#include <memory>

#include "engine/Application.h"
#include "engine/Input.h"
#include "engine/assets/Material.h"
#include "tests/support/ErrorLines.h"
#include "tests/toolkit/UIFixture.h"
#include "toolkit/UIButton.h"
#include "ui/guide/GuideHitCheck.h"
#include "ui/guide/GuideMask.h"

namespace orv::ui {
namespace {

using engine::Color32;
// The alpha byte of the default darkening (0.5).
const std::uint8_t kDark = Color32(engine::Color(0, 0, 0, 0.5f)).a;

class GuideMaskTest : public toolkit::test::UIFixture {
protected:
    void SetUp() override {
        UIFixture::SetUp();
        // The alpha texture is 16 x 8; the sprite "hole" is the 4 x 4 block
        // at x 4, 2 rows below the top: rows 2..5 from the bottom. Its left
        // half is opaque, its right half half-transparent; all else is clear.
        alpha = std::make_shared<engine::Texture2D>(16, 8);
        std::vector<Color32> pixels(16 * 8, {0, 0, 0, 255});
        for (int y = 2; y < 6; ++y) {
            for (int x = 4; x < 8; ++x) {
                pixels[y * 16 + x] = x < 6 ? Color32{255, 0, 0, 255} : Color32{127, 0, 0, 255};
            }
        }
        alpha->SetPixels32(pixels);
        material = std::make_shared<engine::Material>();
        material->SetTexture("_AlphaTex", alpha.get());
        atlas = rootObject->AddComponent<toolkit::UIAtlas>();
        atlas->SetSpriteMaterial(material.get());
        atlas->SetSpriteList({{"hole", 4, 2, 4, 4}});
        sprite = Child("Sprite")->AddComponent<toolkit::UISprite>();
        sprite->SetAtlas(atlas);
        sprite->SetSpriteName("hole");
        missing = Child("Missing")->AddComponent<toolkit::UISprite>();
        missing->SetAtlas(atlas);
        missing->SetSpriteName("absent");

        maskWidget = Block("Mask", 0, 0, 32, 32, {255, 255, 255, 255}, 10);
        mask = maskWidget->GetSceneObject()->AddComponent<GuideMask>();
    }

    float MaskAlpha(int x, int y) const { return mask->mTexture()->GetPixel32(x, y).a / 255.0f; }

    std::shared_ptr<engine::Texture2D> alpha;
    std::shared_ptr<engine::Material> material;
    toolkit::UIAtlas* atlas = nullptr;
    toolkit::UISprite* sprite = nullptr;
    toolkit::UISprite* missing = nullptr;
    toolkit::UITexture* maskWidget = nullptr;
    GuideMask* mask = nullptr;
};

// A widget sized past what the device makes gets no mask (nor its pixel buffer).
TEST_F(GuideMaskTest, AWidgetTooLargeForATextureGetsNoMask) {
    test::ErrorLines errors;
    engine::Texture* before = maskWidget->mainTexture();
    maskWidget->SetDimensions(100000, 100000);
    mask->InitTexture();
    EXPECT_EQ(mask->mTexture(), nullptr);
    mask->DrawMask();
    EXPECT_EQ(maskWidget->mainTexture(), before);
    ASSERT_EQ(errors.Lines().size(), 2u);
    EXPECT_NE(errors.Lines()[0].find("GuideMask: no mask for the widget: 100000x100000"),
              std::string::npos)
        << errors.Lines()[0];
}

TEST_F(GuideMaskTest, ASpriteHoleFadesWithTheSpritesAlphaAndClearingRestoresTheDark) {
    mask->DrawSpriteMask();  // before InitTexture: nothing to draw into
    EXPECT_EQ(mask->mTexture(), nullptr);
    mask->InitTexture();
    ASSERT_NE(mask->mTexture(), nullptr);
    EXPECT_EQ(mask->mTexture()->Format(), engine::TextureFormat::Alpha8);
    EXPECT_EQ(maskWidget->mainTexture(), mask->mTexture());

    // The hole without atlas data is skipped, the one after it still draws.
    mask->AddMask(10, 10, missing, 1, 1);
    mask->AddMask(10, 10, sprite, 1, 1);
    mask->AddMask(30, 0, sprite, 1, 1);  // half outside the widget
    mask->DrawSpriteMask();
    EXPECT_NEAR(MaskAlpha(10, 10), 0.0f, 0.005f);
    EXPECT_NEAR(MaskAlpha(11, 13), 0.0f, 0.005f);
    EXPECT_NEAR(MaskAlpha(12, 10), 0.25f, 0.005f);
    EXPECT_NEAR(MaskAlpha(13, 13), 0.25f, 0.005f);
    EXPECT_NEAR(MaskAlpha(14, 10), 0.5f, 0.005f);
    EXPECT_NEAR(MaskAlpha(10, 14), 0.5f, 0.005f);
    EXPECT_NEAR(MaskAlpha(31, 0), 0.0f, 0.005f);
    EXPECT_EQ(mask->alphaPos.size(), 16u + 8u);
    EXPECT_TRUE(mask->CheckSpritePixel(11, 11));
    EXPECT_FALSE(mask->CheckSpritePixel(12, 11));  // half-transparent is not inside
    EXPECT_FALSE(mask->CheckSpritePixel(14, 11));  // one past the sprite's width

    mask->ClearMask();
    mask->DrawSpriteMask();
    for (const Color32& p : mask->mTexture()->GetPixels32()) {
        ASSERT_EQ(p.a, kDark);
    }
    EXPECT_TRUE(mask->alphaPos.empty());
}

TEST_F(GuideMaskTest, TheAlphaMaskDarkensWhatLiesBeneathExceptInItsHoles) {
    Block("Lit", 0, 0, 32, 32, {255, 0, 0, 255}, 1);
    maskWidget->SetColor({0, 0, 0, 255});
    mask->InitTexture();
    mask->AddMask(10, 10, sprite, 1, 1);
    mask->DrawSpriteMask();
    Frame();
    // Mask texel (x, y) lies under UI pixel (x - 16, y - 16).
    EXPECT_EQ(PixelAt(-5, -4), Color32(255, 0, 0, 255)) << "the hole's opaque half";
    const Color32 dark = PixelAt(8, 8);
    EXPECT_NEAR(dark.r, 128, 3) << "half dark";
    EXPECT_EQ(dark.g, 0);
}

TEST_F(GuideMaskTest, TextureHolesAreCutWhereTheirAlphaIsAboveHalf) {
    auto shape = std::make_shared<engine::Texture2D>(2, 2);
    shape->SetPixels32({{0, 0, 0, 255}, {0, 0, 0, 0}, {0, 0, 0, 255}, {0, 0, 0, 255}});
    mask->AddMask(4, 4, shape.get(), 1, 1);
    mask->DrawMask();
    const auto* shown = dynamic_cast<const engine::Texture2D*>(maskWidget->mainTexture());
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->GetPixel32(4, 4).a, 0);
    EXPECT_EQ(shown->GetPixel32(5, 4).a, kDark);
    EXPECT_EQ(shown->GetPixel32(5, 5).a, 0);
    EXPECT_EQ(shown->GetPixel32(6, 4).a, kDark);  // past the texture's edge
}

TEST_F(GuideMaskTest, ATouchOnAHoleReachesTheButtonBeneathAndTheDarkPartCatchesIt) {
    const std::string version = engine::Application::version;
    engine::Application::version = "0.2.100";  // the own-texture test
    toolkit::UITexture* face = Block("Button", 0, 0, 60, 60, {255, 255, 255, 255}, 0);
    face->raycastTarget = true;
    auto* button = face->GetSceneObject()->AddComponent<toolkit::UIButton>();
    int clicks = 0;
    button->onClick.Add([&] { ++clicks; });
    maskWidget->raycastTarget = true;
    maskWidget->GetSceneObject()->AddComponent<GuideHitCheck>();
    mask->InitTexture();
    // The opaque half of the sprite over mask pixels 16..17, 16..19: UI
    // points 0..2 right and up of the centre.
    mask->AddMask(16, 16, sprite, 1, 1);
    mask->DrawSpriteMask();
    Frame();

    const auto tap = [&](float x, float y) {
        engine::Input::BeginTouch(0, Screen(x, y));
        Frame();
        engine::Input::EndTouch(0, Screen(x, y));
        Frame();
        Frame();
    };
    tap(1.5f, 1.5f);
    EXPECT_EQ(clicks, 1);
    tap(-10, -10);
    EXPECT_EQ(clicks, 1);
    // Disabled, the mask catches every touch.
    maskWidget->GetSceneObject()->GetComponent<GuideHitCheck>()->SetEnabled(false);
    tap(1.5f, 1.5f);
    EXPECT_EQ(clicks, 1);
    engine::Application::version = version;
}

}  // namespace
}  // namespace orv::ui
