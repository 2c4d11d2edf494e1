// The layout widgets driven from a real Lua state.

#include <gtest/gtest.h>

#include "engine/Input.h"

#include "engine/text/Font.h"
#include "scripting/bindings/Bindings.h"
#include "tests/scripting/LuaTestState.h"
#include "tests/support/TestFonts.h"
#include "tests/toolkit/UIFixture.h"
#include "ui/layout/MyScrollView.h"
#include "ui/layout/UILayout.h"
#include "ui/richtext/UIRichText.h"
#include "ui/windows/DefaultResources.h"

namespace orv::ui {
namespace {

// Runs Lua scripts against the layout, mask, rich text and loading widgets and checks what they
// leave behind. SetUp builds the UI scene and then registers the bindings in the Lua state, so the
// scripts can name the widget classes. Scripts keep their results in globals, which Eval returns
// as text. Some tests go on to render frames, send touches or read the C++ widget to confirm that
// the script's changes reached it.
class UiBindingsTest : public toolkit::test::UIFixture {
protected:
    void SetUp() override {
        UIFixture::SetUp();
        RegisterBindings(lua.state.Bindings());
    }
    test::LuaTestState lua;
};

TEST_F(UiBindingsTest, ScriptsLayOutAColumnAndClampAScrollView) {
    engine::SceneObject* box = Child("Box");
    Block("A", 0, 0, 20, 20, {255, 255, 255, 255}, 0, box);
    Block("B", 0, 0, 20, 20, {255, 255, 255, 255}, 0, box);
    Child("View")->AddComponent<toolkit::UIPanel>();
    // The column is 20 + 10 + 20 = 50 high and centred, so its top is at 25 and the first block's
    // centre at 25 - 10 = 15. The scroll view is pushed to 600, past its limit of 500.
    lua.Run(R"(
        local layout = SceneObject.Find("Box"):AddComponent(UILayout)
        layout.direction = UILayoutDirection.VerticalLayout
        layout.gap = {x = 0, y = 10}
        calls = 0
        layout.onReposition = function() calls = calls + 1 end
        layout:Reposition()
        firstY = layout:GetChildList()[1].localPosition.y
        local view = SceneObject.Find("View"):AddComponent(MyScrollView)
        view.maxXY_ = {x = 0, y = 500}
        view:MoveRelative({x = 30, y = 600, z = 0})
    )");
    // No frame runs before this, so the one call comes from the explicit Reposition.
    EXPECT_EQ(lua.Eval("calls"), "1");
    EXPECT_EQ(lua.Eval("firstY"), "15");
    EXPECT_EQ(lua.Eval("SceneObject.Find('View').transform.localPosition.y"), "500");
    EXPECT_TRUE(lua.state.Bindings().Undocumented().empty());
}

TEST_F(UiBindingsTest, ScriptsDarkenTheScreenWithAMask) {
    Block("Mask", 0, 0, 8, 8, {255, 255, 255, 255});
    // The colour is set before the texture is made and drawn, and the alpha of 1 read back is the
    // one given there.
    lua.Run(R"(
        local mask = SceneObject.Find("Mask"):AddComponent(GuideMask)
        mask:SetDefaultColor(0, 0, 0, 1)
        mask:InitTexture()
        mask:DrawSpriteMask()
        alpha = mask.mTexture:GetPixel(3, 3).a
    )");
    EXPECT_EQ(lua.Eval("alpha"), "1");
}

TEST_F(UiBindingsTest, ScriptsReadARichTextImagesLink) {
    // The component is looked up a second time through the scene, so the text has to be stored on
    // the component and not in the first Lua reference.
    lua.Run(R"(
        local link = SceneObject.New("Image"):AddComponent(RichTextLink)
        link.linkText = "item:7"
        found = SceneObject.Find("Image"):GetComponent(RichTextLink).linkText
    )");
    EXPECT_EQ(lua.Eval("found"), "item:7");
}

TEST_F(UiBindingsTest, ScriptsWriteRichTextAndHearItsLinks) {
    const std::string bytes = orv::test::ReadSystemFont(orv::test::kLatinFont);
    std::string error;
    // Held in a local until the test ends, because the widget is handed the raw pointer.
    auto font =
        engine::Font::Decode(engine::Blob(engine::Bytes(bytes.begin(), bytes.end())), error);
    ASSERT_NE(font, nullptr) << error;
    // Puts the text's origin at the top left corner of the screen, so a touch 10 units in and 10
    // down lands on "Bob", the start of the line.
    Child("Chat", -kWidth / 2.0f, kHeight / 2.0f)->AddComponent<UIRichText>()->SetFont(font.get());
    lua.Run(R"(
        local chat = SceneObject.Find("Chat"):GetComponent(UIRichText)
        chat.fontSize = 20
        chat.text = '<a href="player:9">Bob</a> <img src="#time">'
        chat:Refresh()
        width = chat.size.x
        clicked = {}
        chat:AddOnLinkClick(function(link) clicked[#clicked + 1] = link end)
        clock = RichTextImage.New("#TIME", -1):Width()
    )");
    Frame();
    // Press and release use the same point with a frame between them, so they are seen as a tap
    // and not as a drag.
    engine::Input::BeginTouch(0, Screen(-kWidth / 2.0f + 10, kHeight / 2.0f - 10));
    Frame();
    engine::Input::EndTouch(0, Screen(-kWidth / 2.0f + 10, kHeight / 2.0f - 10));
    Frame();
    // The joined list also proves that the link was reported once, as a second click would add
    // another entry.
    EXPECT_EQ(lua.Eval("table.concat(clicked, ',')"), "player:9");
    EXPECT_EQ(lua.Eval("clock"), "120");
    // The line holds "Bob" and a space besides the clock, so it must be wider than the clock's own
    // 120.
    EXPECT_EQ(lua.Eval("width > 120"), "true");
    EXPECT_TRUE(lua.state.Bindings().Undocumented().empty());
}

TEST_F(UiBindingsTest, ScriptsShowAChatLineWithAnImageAndAnArabicLineInAFewCalls) {
    // Comes before the script, which names no font for the chat it creates.
    DefaultResources::Register();
    lua.Run(R"(
        local icon = Texture2D.New(12, 10)
        for x = 0, 11 do for y = 0, 9 do icon:SetPixel(x, y, {r = 1, g = 0, b = 0, a = 1}) end end
        icon:Apply()
        chat = UIRichText.Create(SceneObject.Find("UIRoot"), 120)
        chat.transform.localPosition = {x = -64, y = 32, z = 0}
        chat.fontSize = 14
        chat:RegisterImage("demo", "icon", icon)
        chat.text = 'Hero <img src="demo/icon"> ready<br>\u{645}\u{631}\u{62D}\u{628}\u{627}'
        chat:Refresh()
        lines = chat.size.y
    )");
    Frame();
    Frame();
    // The image (12 x 10) is drawn red on the first line, after "Hero ".
    bool red = false;
    // The icon's exact position depends on the width of "Hero ", so a stretch of the row is
    // searched. The row is the thirteenth from the top, with y counted from the bottom.
    for (int x = 20; x < 80; ++x) {
        const engine::Color32 c = target->GetPixel32(x, kHeight - 1 - 12);
        // The low green limit keeps white or grey pixels from counting as red.
        red = red || (c.r > 200 && c.g < 40);
    }
    EXPECT_TRUE(red);
    const auto* chat = engine::SceneObject::Find("RichText")->GetComponent<UIRichText>();
    // Must hold before lines[1] is read; the <br> makes the second line.
    ASSERT_EQ(chat->layout().lines.size(), 2u);
    EXPECT_TRUE(chat->layout().lines[1].rightToLeft);
    // The Arabic line's glyphs come from the built-in Arabic font.
    EXPECT_GT(chat->layout().pieces.back().rect.width, 20);
    // Each line keeps to its own start side, until the script says left.
    const auto& lines = chat->layout().lines;
    EXPECT_EQ(lua.Eval("chat.alignment"), "0");
    EXPECT_EQ(lines[0].left, 0);
    // The right edge of the Arabic line meets the width of 120 that was passed to Create.
    EXPECT_NEAR(lines[1].left + lines[1].width, 120, 0.01f);
    lua.Run("chat.alignment = 1; chat:Refresh()");
    // The layout is fetched again after each Refresh, so nothing here relies on the earlier
    // reference still being valid.
    EXPECT_EQ(chat->layout().lines[1].left, 0);
    lua.Run("chat.alignment = 0; chat:Refresh()");
    EXPECT_NEAR(chat->layout().lines[1].left + chat->layout().lines[1].width, 120, 0.01f);
}

TEST_F(UiBindingsTest, ScriptsTiltTheLoadingPicture) {
    Child("Back");
    Child("Man");
    // Set ahead of the script so that the component's first frame already sees the tilt.
    engine::Input::SetAcceleration({0.1f, 0, 0});
    lua.Run(R"(
        anim = SceneObject.Find("Back"):AddComponent(LoadingAnimation)
        anim.BackGround = SceneObject.Find("Back")
        anim.LoadingMan = SceneObject.Find("Man")
    )");
    Frame();
    EXPECT_EQ(lua.Eval("string.format('%.2f %.2f', Input.acceleration.x, anim.BackPosition.x)"),
              "0.10 2.56");
    // The acceleration is static and would carry over into later tests. A failed EXPECT does not
    // leave the test, so this line still runs.
    engine::Input::SetAcceleration({});
}

}  // namespace
}  // namespace orv::ui
