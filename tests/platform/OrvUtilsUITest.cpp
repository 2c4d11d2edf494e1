// The device utilities over the UI toolkit: over-UI tests with injected
// touches, panel depths, colour filters, and the script forms of the event
// list, asset and capture helpers.

#include <gtest/gtest.h>

#include <memory>

#include "engine/Input.h"
#include "platform/OrvUtils.h"
#include "scripting/bindings/Bindings.h"
#include "tests/scripting/LuaTestState.h"
#include "tests/toolkit/UIFixture.h"
#include "toolkit/UIButton.h"
#include "toolkit/UILabel.h"
#include "toolkit/UISlider.h"

namespace orv {
namespace {

using engine::Input;
using engine::SceneObject;
using toolkit::UIPanel;

class OrvUtilsUITest : public toolkit::test::UIFixture {
protected:
    // Adds a panel on a new child of the given parent. The depth is set last, so it replaces
    // whatever depth the panel started with.
    UIPanel* PanelAt(const char* name, int depth, SceneObject* parent) {
        auto* p = Child(name, 0, 0, parent)->AddComponent<UIPanel>();
        p->SetDepth(depth);
        return p;
    }
};

TEST_F(OrvUtilsUITest, AFingerOverAWidgetIsOverTheUIAndOneOverEmptySpaceIsNot) {
    // Blocks are placed by their centre, so this one covers x 10 to 50 and y -20 to 20. Both (35,
    // 5) and (30, -10) fall on it.
    Block("Face", 30, 0, 40, 40, {255, 255, 255, 255})->raycastTarget = true;
    // raycastTarget is not set here, so the finger moved to (-40, 0) lies on a block that still
    // does not count as UI.
    Block("Backdrop", -40, 0, 20, 20, {255, 255, 255, 255});
    Frame();
    EXPECT_FALSE(OrvUtils::IsFingerOverUI());

    Input::BeginTouch(0, Screen(35, 5));
    Frame();
    EXPECT_TRUE(OrvUtils::IsFingerOverUI());
    // No mouse is injected, so the mouse query has to answer for the touch as well.
    EXPECT_TRUE(OrvUtils::IsMouseOverUI());
    Input::MoveTouch(0, Screen(-40, 0));
    Frame();
    EXPECT_FALSE(OrvUtils::IsFingerOverUI());
    // A second finger over the widget is enough.
    Input::BeginTouch(1, Screen(30, -10));
    Frame();
    EXPECT_TRUE(OrvUtils::IsFingerOverUI());
    Input::EndTouch(0, Screen(-40, 0));
    Input::EndTouch(1, Screen(30, -10));
    Frame();
    Frame();
    EXPECT_FALSE(OrvUtils::IsFingerOverUI());
}

TEST_F(OrvUtilsUITest, PanelDepthHelpersOrderThePanelsOfASubtree) {
    SceneObject* window = Child("Window");
    UIPanel* a = PanelAt("A", 5, window);
    UIPanel* b = PanelAt("B", 2, window);
    // C hangs below A rather than directly below the window, so the searches have to go deeper
    // than direct children.
    UIPanel* c = PanelAt("C", 9, a->GetSceneObject());
    UIPanel* hidden = PanelAt("Hidden", 20, window);
    hidden->GetSceneObject()->SetActive(false);

    // The flag decides whether inactive panels count: without them C's 9 is the highest, with them
    // Hidden's 20. A subtree with no panel gives -1.
    EXPECT_EQ(OrvUtils::GetMaxTargetDepth(window, false), 9);
    EXPECT_EQ(OrvUtils::GetMaxTargetDepth(window, true), 20);
    EXPECT_EQ(OrvUtils::GetMaxTargetDepth(Child("Empty"), true), -1);
    // The second argument picks the highest (true) or lowest (false) depth. The third is false
    // here, which leaves out the inactive Hidden; otherwise its 20 would beat C's 9.
    EXPECT_EQ(OrvUtils::GetPanelDepthMaxMin(window, true, false), c->GetSceneObject());
    EXPECT_EQ(OrvUtils::GetPanelDepthMaxMin(window, false, false), b->GetSceneObject());
    EXPECT_EQ(OrvUtils::GetPanelDepthMaxMin(nullptr, true, true), nullptr);
    // From C upwards: C (9), A (5) and the root's panel (0).
    EXPECT_EQ(OrvUtils::GetParentPanelDepthMaxMin(c->GetSceneObject(), true, false),
              c->GetSceneObject());
    // The window has no panel of its own, so the upward search passes it and ends at the root.
    EXPECT_EQ(OrvUtils::GetParentPanelDepthMaxMin(c->GetSceneObject(), false, false), rootObject);

    // Inactive panels take part and the order by depth is kept.
    OrvUtils::SetTargetMinPanel(window, 100);
    // Depths are renumbered without gaps, not shifted: 2, 5, 9 and 20 become 100 to 103. Adding 98
    // to each would have given 100, 103, 107 and 118.
    EXPECT_EQ(b->depth(), 100);
    EXPECT_EQ(a->depth(), 101);
    EXPECT_EQ(c->depth(), 102);
    EXPECT_EQ(hidden->depth(), 103);
}

TEST_F(OrvUtilsUITest, AFilterTintsSpritesAndGreysLabelsDownTheTreeUntilRemoved) {
    SceneObject* window = Child("Window");
    auto* sprite = Child("Icon", 0, 0, window)->AddComponent<toolkit::UISprite>();
    // The label sits under an extra row, so it turns grey only if the filter goes past the
    // window's direct children.
    auto* label = Child("Name", 0, 0, Child("Row", 0, 0, window))->AddComponent<toolkit::UILabel>();
    // This is static state shared with other tests. With white in it, the sprite's red reads 1
    // again after RemoveFilter.
    OrvUtils::normalColorFilter = engine::Color(1, 1, 1, 1);

    OrvUtils::UseFilter(window, engine::Color(0.5f, 0.5f, 0.5f, 1));
    EXPECT_FLOAT_EQ(sprite->color().r, 0.5f);
    EXPECT_TRUE(label->isGrey());
    OrvUtils::RemoveFilter(window);
    EXPECT_FLOAT_EQ(sprite->color().r, 1.0f);
    EXPECT_FALSE(label->isGrey());
    // Nothing is checked afterwards; the call only has to return when given no target.
    OrvUtils::UseFilter(nullptr, engine::Color(0, 0, 0, 1));
}

TEST_F(OrvUtilsUITest, ScriptsAddDelegatesToEventListsAndMakeAssets) {
    auto* button = Block("Ok", 0, 0, 20, 20, {255, 255, 255, 255})
                       ->GetSceneObject()
                       ->AddComponent<toolkit::UIButton>();
    auto* slider = Child("Volume")->AddComponent<toolkit::UISlider>();
    test::LuaTestState lua;
    // The bindings go in before the script runs, because its first lines already use SceneObject
    // and OrvUtils.
    RegisterBindings(lua.state.Bindings());
    lua.Run(R"(
        clicks, once, drags = 0, 0, 0
        button = SceneObject.Find("UIRoot/Ok"):GetComponent(UIButton)
        list = button.onClick
        handle = OrvUtils.AddEventDelegate(list, function() clicks = clicks + 1 end)
        OrvUtils.AddEventDelegate(list, function() once = once + 1 end, true)
        OrvUtils.AddUISliderDragFinish(SceneObject.Find("UIRoot/Volume"):GetComponent(UISlider),
                                       function() drags = drags + 1 end)
        plane = OrvUtils.CreatePlane(2, 4, 0, 0, {x = 0, y = 0, width = 1, height = 1},
                                     {r = 1, g = 0, b = 0, a = 1})
        tex = OrvUtils.CreateTexture2D(8, 4, TextureFormat.RGB24, false)
        mat = OrvUtils.CreateMaterialWithShader("Unlit/Transparent Colored")
        shot = CaptureUtils.Capture({x = 0, y = 0, width = 4, height = 2}, {}, 24, TextureFormat.RGBA32)
    )");
    EXPECT_EQ(lua.Eval("handle > 0 and list.Count == 2"), "true");
    // Both handlers are in the list for the first run. The one added with true runs just that
    // once, so two runs give 2 clicks but 1 for once.
    button->onClick.Execute();
    button->onClick.Execute();
    slider->onDragFinished.Execute();
    EXPECT_EQ(lua.Eval("clicks .. ',' .. once .. ',' .. drags"), "2,1,1");
    EXPECT_EQ(lua.Eval("plane.name .. #plane.vertices .. ',' .. tex.width .. 'x' .. tex.height"),
              "Mesh4,8x4");
    EXPECT_EQ(lua.Eval("mat.shader.name"), "Unlit/Transparent Colored");
    EXPECT_EQ(lua.Eval("shot.width .. 'x' .. shot.height"), "4x2");

    // A list kept past its button's end takes nothing and says so.
    engine::Object::DestroyImmediate(button->GetSceneObject());
    EXPECT_EQ(lua.Eval("OrvUtils.AddEventDelegate(list, function() end) == 0 and list.Count == 0"),
              "true");
}

}  // namespace
}  // namespace orv
