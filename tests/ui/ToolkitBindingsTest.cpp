// The toolkit's tweens, text field, scroll view and sprite animation driven
// from a real Lua state.

#include <gtest/gtest.h>

#include "scripting/bindings/Bindings.h"
#include "tests/scripting/LuaTestState.h"
#include "tests/toolkit/UIFixture.h"
#include "toolkit/UILabel.h"

namespace orv::ui {
namespace {

// Drives toolkit components from Lua inside a small UI scene. C++ builds the objects, one script
// adds and sets up the components, frames run, and the results are read back as text through Eval
// or straight from the scene. The script leaves tween, input, scroll and anim global so that later
// Eval calls can reach them.
class ToolkitBindingsTest : public toolkit::test::UIFixture {
protected:
    void SetUp() override {
        UIFixture::SetUp();
        RegisterBindings(lua.state.Bindings());
    }
    test::LuaTestState lua;
};

TEST_F(ToolkitBindingsTest, ScriptsTweenEditTextScrollAndAnimateSprites) {
    Child("Mover");
    Child("Field")->AddComponent<toolkit::UILabel>();
    auto* view = Child("View")->AddComponent<toolkit::UIPanel>();
    view->clipping = toolkit::Clipping::SoftClip;
    view->baseClipRegion = {0, 0, 40, 40};
    // The row is 140 high around -50, so it spans 20 to -120 while the view spans 20 to -20. The
    // tops meet and 100 units hang below.
    Block("Row", 0, -50, 40, 140, {255, 255, 255, 255}, 0, view->GetSceneObject());
    // SelectRange(1, 3) covers the accented letter and the first "l", which Insert replaces with
    // the emoji.
    lua.Run(R"(
        local mover = SceneObject.Find("UIRoot/Mover")
        tween = mover:AddComponent(TweenPosition)
        tween.from = {x = 0, y = 0, z = 0}
        tween.to = {x = 30, y = 0, z = 0}
        tween.duration = 0.5
        finished = 0
        OrvUtils.AddEventDelegate(tween.onFinished, function() finished = finished + 1 end)
        tween:PlayForward()

        local fieldObject = SceneObject.Find("UIRoot/Field")
        input = fieldObject:AddComponent(UIInput)
        input.label = fieldObject:GetComponent(UILabel)
        input.value = "h\u{E9}llo"
        input:SelectRange(1, 3)
        input:Insert("\u{1F600}")

        scroll = SceneObject.Find("UIRoot/View"):AddComponent(UIScrollView)
        scroll.movement = 1

        anim = mover:AddComponent(UISpriteAnimation)
        anim.framesPerSecond = 12
        anim.namePrefix = "run_"
    )");
    // Together the frames must outlast the tween's 0.5 seconds, since the checks below expect it
    // to have ended.
    for (int i = 0; i < 20; ++i) {
        Frame();
    }
    EXPECT_EQ(lua.Eval("SceneObject.Find('UIRoot/Mover').transform.localPosition.x"), "30");
    // The two values are joined: the delegate ran once and the finished tween disabled itself.
    EXPECT_EQ(lua.Eval("finished .. tostring(tween.enabled)"), "1false");
    // The emoji is two UTF-16 units: the caret follows them.
    EXPECT_EQ(lua.Eval("input.value .. ',' .. input.cursorPosition"), "h\xF0\x9F\x98\x80lo,3");
    EXPECT_EQ(lua.Eval("input.label.text"), "h\xF0\x9F\x98\x80lo");
    lua.Run("scroll:SetDragAmount(0, 1)");
    EXPECT_EQ(lua.Eval("scroll.shouldMove and scroll.panel ~= nil"), "true");
    // At the bottom: the 140-high content moved up by 100 in the 40-high view.
    EXPECT_FLOAT_EQ(view->GetSceneObject()->GetTransform()->LocalPosition().y, 100.0f);
    // The trailing 0 is the frame count, because the mover was given no sprites to match the
    // prefix.
    EXPECT_EQ(lua.Eval("anim.framesPerSecond .. anim.namePrefix .. anim.frames"), "12run_0");
    EXPECT_TRUE(lua.state.Bindings().Undocumented().empty());
}

}  // namespace
}  // namespace orv::ui
