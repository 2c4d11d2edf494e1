// Touches through the input camera, draw-call batching and rebuilds, the
// panel system's registries, event lists, tweens, sliders and scroll views.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Input.h"
#include "engine/Screen.h"
#include "tests/toolkit/UIFixture.h"
#include "toolkit/EventList.h"
#include "toolkit/LabelMarkup.h"
#include "toolkit/PanelSystem.h"
#include "toolkit/UIButton.h"
#include "toolkit/UIScrollView.h"
#include "toolkit/UISlider.h"
#include "toolkit/UITweener.h"

namespace orv::toolkit {
namespace {

using engine::Input;

// Each test builds widgets under the fixture's root, feeds touches or settings in, and steps the
// player with Frame(), a thirtieth of a second each time, before it reads the result. Input and
// layout changes are followed by a frame before the checks, so the order of event, frame and check
// matters throughout. Positions are UI units from the screen's centre, which Screen() turns into
// pixels by adding 64 and 32. The event list and the markup parser need no scene, so their tests
// run without the fixture.
class ToolkitBehaviourTest : public test::UIFixture {
protected:
    // Press and release each get a frame of their own, so neither hides the other, and one idle
    // frame follows before the caller checks the result.
    void Tap(float x, float y) {
        Input::BeginTouch(0, Screen(x, y));
        Frame();
        Input::EndTouch(0, Screen(x, y));
        Frame();
        Frame();
    }
};

TEST_F(ToolkitBehaviourTest, ATouchOnAButtonClicksItOnceAndEmptySpaceIsNotOverUI) {
    // Centred on x 20 and 30 wide, the button covers x 5 to 35 and y -10 to 10, so (25, 5) hits it
    // and (-20, 0) does not.
    UITexture* face = Block("Button", 20, 0, 30, 20, {255, 255, 255, 255});
    face->raycastTarget = true;
    auto* button = face->GetSceneObject()->AddComponent<UIButton>();
    int clicks = 0;
    button->onClick.Add([&] { ++clicks; });
    Frame();

    EXPECT_TRUE(UICamera::IsOverUI(Screen(20, 0)));
    EXPECT_FALSE(UICamera::IsOverUI(Screen(-20, 0)));
    Input::BeginTouch(0, Screen(25, 5));
    Frame();
    // This overload takes no point, so it is asked while the touch is still down.
    EXPECT_TRUE(UICamera::isOverUI());
    Input::EndTouch(0, Screen(25, 5));
    Frame();
    Frame();
    // The count is read after an idle frame as well, so a click repeated in a later frame would
    // show here.
    EXPECT_EQ(clicks, 1);

    Tap(-20, 0);
    EXPECT_EQ(clicks, 1);
    // Pressed on the button, released elsewhere: no click.
    Input::BeginTouch(0, Screen(20, 0));
    Frame();
    // The finger ends 35 units left of the button's left edge at x 5, and the release happens
    // there.
    Input::MoveTouch(0, Screen(-30, 0));
    Frame();
    Input::EndTouch(0, Screen(-30, 0));
    Frame();
    EXPECT_EQ(clicks, 1);
    // The tap goes to the button's centre, a point that clicks it while enabled, so an unchanged
    // count can only come from the disabling.
    button->SetIsEnabled(false);
    Tap(20, 0);
    EXPECT_EQ(clicks, 1);
}

TEST_F(ToolkitBehaviourTest, TheFrontmostTargetTakesTheTouchAndClippedPartsMiss) {
    // Back covers x -20 to 20 and Front -10 to 30. Both lie under x 5, where the greater depth
    // wins, while x -15 is covered by Back alone.
    UITexture* back = Block("Back", 0, 0, 40, 40, {255, 0, 0, 255}, 1);
    back->raycastTarget = true;
    UITexture* front = Block("Front", 10, 0, 40, 40, {0, 255, 0, 255}, 2);
    front->raycastTarget = true;
    Frame();
    UIHit hit;
    // ASSERT stops the test on a miss, before hit.widget is read without a result behind it.
    ASSERT_TRUE(UICamera::Raycast(Screen(5, 0), hit));
    EXPECT_EQ(hit.widget, front);
    ASSERT_TRUE(UICamera::Raycast(Screen(-15, 0), hit));
    EXPECT_EQ(hit.widget, back);

    engine::SceneObject* clippedObject = Child("Clipped", 0, 0);
    auto* clipped = clippedObject->AddComponent<UIPanel>();
    clipped->SetDepth(3);
    clipped->clipping = Clipping::SoftClip;
    // The region is a centre and a size, so it shows x -50 to -30 of a widget that runs from -70
    // to -10. The point at -58 is therefore on the widget but outside the region, and no other
    // block lies under it.
    clipped->baseClipRegion = {-40, 0, 20, 20};
    Block("Wide", -40, 0, 60, 10, {0, 0, 255, 255}, 0, clippedObject)->raycastTarget = true;
    Frame();
    ASSERT_TRUE(UICamera::Raycast(Screen(-40, 0), hit));
    EXPECT_EQ(hit.widget->Name(), "Wide");
    // Outside the clip region the wide widget is not there.
    EXPECT_FALSE(UICamera::Raycast(Screen(-58, 0), hit));
}

TEST_F(ToolkitBehaviourTest, DrawCallsBatchByTextureAndOnlyChangedOnesRebuild) {
    Block("A", -40, 0, 10, 10, {255, 0, 0, 255}, 0);
    // Both blocks use the fixture's one white texture, which lets them share a draw call: two
    // quads of four vertices give the 8 expected below.
    UITexture* b = Block("B", -20, 0, 10, 10, {255, 0, 0, 255}, 1);
    Frame();
    ASSERT_EQ(panel->drawCalls().size(), 1u);
    // This pointer is good only while the panel keeps the same draw call. It is not used after the
    // batch is split, where the list is read afresh.
    const UIDrawCall* call = panel->drawCalls()[0].get();
    EXPECT_EQ(call->geometry->vertices.size(), 8u);
    // The count so far is taken as a baseline, because only its growth matters: none over idle
    // frames, exactly one after a move.
    const int built = call->rebuildCount;
    Frame();
    Frame();
    EXPECT_EQ(call->rebuildCount, built);

    b->GetTransform()->SetLocalPosition({-18, 0, 0});
    Frame();
    EXPECT_EQ(call->rebuildCount, built + 1);

    // Another texture between them by depth splits the batch in three.
    auto other = std::make_shared<engine::Texture2D>(2, 2);
    UITexture* middle = Block("Middle", 0, 0, 10, 10, {255, 255, 255, 255}, 0);
    middle->SetDepth(0);
    // The depths end as A 0, Middle 1 and B 2, so the textures in drawing order are white, other,
    // white. A and B can no longer share a call, since Middle has to be drawn between them.
    b->SetDepth(2);
    middle->SetMainTexture(other.get());
    middle->SetDepth(1);
    Frame();
    ASSERT_EQ(panel->drawCalls().size(), 3u);
    EXPECT_LT(panel->drawCalls()[0]->renderQueue, panel->drawCalls()[2]->renderQueue);
}

TEST_F(ToolkitBehaviourTest, RegistriesRunAfterTheDrawCallsAndKeepOneEntryPerObject) {
    Block("A", 0, 0, 10, 10, {255, 0, 0, 255});
    std::vector<int> queues;
    // The callback notes the first draw call's render queue, or -1 if there is none yet. A
    // recorded 3000 thus proves that the draw calls were built before the registry ran.
    PanelRegistry& registry = PanelSystem::Registry("test-layers", [&](engine::Object&) {
        queues.push_back(panel->drawCalls().empty() ? -1 : panel->drawCalls()[0]->renderQueue);
    });
    engine::SceneObject* layer = Child("Layer");
    EXPECT_TRUE(registry.Add(layer));
    // The refused second Add must leave a single entry; a duplicate would put two values into
    // queues in the one frame that follows.
    EXPECT_FALSE(registry.Add(layer));
    Frame();
    EXPECT_EQ(queues, std::vector<int>{3000});
    // The layer is destroyed without being taken out of the registry first. The next frame must
    // neither call back for it nor keep its entry.
    engine::Object::DestroyImmediate(layer);
    Frame();
    EXPECT_EQ(queues.size(), 1u);
    EXPECT_EQ(registry.Count(), 0);
}

TEST(EventListTest, OneShotCallbacksRunOnceAndOthersStay) {
    EventList list;
    std::string log;
    list.Add([&] { log += "a"; });
    list.Add([&] { log += "b"; }, true);
    const EventHandle c = list.Add([&] { log += "c"; });
    // The first run logs "abc" and drops the one-shot b, so the second adds only "ac". Once c is
    // removed by its handle, the third adds "a".
    list.Execute();
    list.Execute();
    EXPECT_EQ(log, "abcac");
    EXPECT_TRUE(list.Remove(c));
    list.Execute();
    EXPECT_EQ(log, "abcaca");
}

TEST(LabelMarkupTest, ColourCodesNestAndOtherBracketsStayText) {
    // The letters a to e take slots 0, 1, 2, 1, 0, as each [-] returns to the colour outside it.
    // [x] is no colour code, so it stays in the last run with e and starts no sixth one.
    const ParsedMarkup parsed =
        ParseMarkup("a[FF0000]b[00FF0080]c[-]d[-]e[x]", engine::Color(1, 1, 1, 0.5f));
    EXPECT_EQ(parsed.text, "abcde[x]");
    ASSERT_EQ(parsed.slotColors.size(), 3u);
    // A six-digit code has no alpha of its own and keeps the base colour's 0.5.
    EXPECT_EQ(parsed.slotColors[1], engine::Color(1, 0, 0, 0.5f));
    // An eight-digit code's alpha is multiplied by the base alpha: 0x80 is 128, so 0.5 * 128 / 255
    // is about 0.251.
    EXPECT_NEAR(parsed.slotColors[2].a, 0.5f * 128 / 255, 1e-6);
    std::vector<int> slots;
    for (const MarkupRun& run : parsed.runs) {
        slots.push_back(run.colorSlot);
    }
    EXPECT_EQ(slots, (std::vector<int>{0, 1, 2, 1, 0}));
    // A [-] with nothing to close is still removed, while a code of five digits or one without its
    // closing bracket stays as text.
    EXPECT_EQ(StripMarkup("[-][12345]x[FFFFFF"), "[12345]x[FFFFFF");
}

TEST_F(ToolkitBehaviourTest, TweensWaitTheirDelayThenReachTheirTargetOnce) {
    engine::SceneObject* go = Child("Moving");
    auto* tween = go->AddComponent<TweenPosition>();
    tween->from = {0, 0, 0};
    tween->to = {30, 0, 0};
    // At 30 frames a second the delay lasts 6 frames and the movement 15. Five frames (0.167 s)
    // fall short of the start, three more (0.267 s) pass it, and another 30 run well beyond the
    // end.
    tween->duration = 0.5f;
    tween->delay = 0.2f;
    int started = 0, finished = 0;
    tween->onStart.Add([&] { ++started; });
    tween->onFinished.Add([&] { ++finished; });
    tween->ResetToBeginning();
    tween->PlayForward();
    for (int i = 0; i < 5; ++i) {
        Frame();
    }
    EXPECT_EQ(started, 0);
    EXPECT_EQ(go->GetTransform()->LocalPosition().x, 0.0f);
    for (int i = 0; i < 3; ++i) {
        Frame();
    }
    EXPECT_EQ(started, 1);
    for (int i = 0; i < 30; ++i) {
        Frame();
    }
    EXPECT_EQ(go->GetTransform()->LocalPosition().x, 30.0f);
    EXPECT_EQ(finished, 1);
    // The finished tween switches itself off, and the frames run past its end have not raised
    // finished above 1.
    EXPECT_FALSE(tween->Enabled());
}

TEST_F(ToolkitBehaviourTest, ASliderFollowsTheDragAndReportsTheDragsEnd) {
    engine::SceneObject* go = Child("Slider", 0, 0);
    UITexture* track = Block("Track", 0, 0, 100, 10, {80, 80, 80, 255}, 0, go);
    track->raycastTarget = true;
    // The track and the slider share the object the touch hits.
    auto* slider = track->GetSceneObject()->AddComponent<UISlider>();
    UITexture* fill = Block("Fill", 0, 0, 100, 10, {255, 255, 255, 255}, 1, go);
    // With the pivot on the left, a change of width moves only the fill's right edge.
    fill->SetPivot(Pivot::Left);
    slider->foregroundWidget = fill;
    slider->backgroundWidget = track;
    int finished = 0, changes = 0;
    slider->onDragFinished.Add([&] { ++finished; });
    slider->onChange.Add([&] { ++changes; });
    Frame();

    // The track runs from x -50 to 50, so -25 stands for (-25 + 50) / 100 = 0.25 and 25 for 0.75.
    // The tolerance of 0.02 is two units of finger position.
    Input::BeginTouch(0, Screen(-25, 0));
    Frame();
    EXPECT_NEAR(slider->value(), 0.25f, 0.02f);
    Input::MoveTouch(0, Screen(25, 0));
    Frame();
    EXPECT_NEAR(slider->value(), 0.75f, 0.02f);
    EXPECT_EQ(fill->width(), 75);
    Input::EndTouch(0, Screen(25, 0));
    Frame();
    EXPECT_EQ(finished, 1);
    // The press and the move each change the value; the lower bound leaves room for further
    // notifications, unlike the drag's end, which must come exactly once.
    EXPECT_GE(changes, 2);
}

TEST_F(ToolkitBehaviourTest, AScrollViewDragsItsContentAndSpringsBackInside) {
    engine::SceneObject* view = Child("View");
    auto* clip = view->AddComponent<UIPanel>();
    clip->clipping = Clipping::SoftClip;
    clip->baseClipRegion = {0, 0, 60, 40};
    auto* scroll = view->AddComponent<UIScrollView>();
    scroll->movement = Movement::Vertical;
    // The items sit at y 10, -10, -30 and -50 and are 18 high, so the content runs from 19 down to
    // -59. That is 78 units in a window of 40, which leaves something to scroll.
    for (int i = 0; i < 4; ++i) {
        UITexture* item = Block("Item", 0, 10 - 20.0f * i, 50, 18, {255, 255, 255, 255}, 0, view);
        item->raycastTarget = true;
    }
    Frame();
    const float startY = view->GetTransform()->LocalPosition().y;

    Input::BeginTouch(0, Screen(0, 5));
    Frame();
    Input::MoveTouch(0, Screen(0, 35));
    Frame();
    const float draggedY = view->GetTransform()->LocalPosition().y;
    // The finger moves 30 units up, but only more than 10 is asked for, so the test does not fix
    // how closely the content follows.
    EXPECT_GT(draggedY, startY + 10);
    // The window stays: the clip offset moved the other way.
    EXPECT_FLOAT_EQ(clip->clipOffset().y, -(draggedY - startY));
    Input::EndTouch(0, Screen(0, 35));
    Frame();

    // Dragged down past the top, it springs back.
    Input::BeginTouch(0, Screen(0, 5));
    Frame();
    Input::MoveTouch(0, Screen(0, -55));
    Frame();
    Input::EndTouch(0, Screen(0, -55));
    // Two seconds of frames give the spring time to settle.
    for (int i = 0; i < 60; ++i) {
        Frame();
    }
    const engine::Bounds content = scroll->bounds();
    const engine::Vector4 region = clip->finalClipRegion();
    // The region holds its centre in y and its height in w, so this is the window's top edge,
    // where the top of the content must come to rest.
    EXPECT_NEAR(content.max().y, region.y + region.w / 2, 1.0f);
}

TEST_F(ToolkitBehaviourTest, AScreenSizeChangeIsReportedOnce) {
    std::vector<std::pair<int, int>> changes;
    const EventHandle handle =
        UICamera::onScreenResize().Add([&](int w, int h) { changes.emplace_back(w, h); });
    // A frame at the old size comes first; a report made without any change would end up in the
    // list and fail the comparison.
    Frame();
    engine::Screen::SetResolution(kWidth + 10, kHeight - 4, false);
    Frame();
    Frame();
    // The callback writes to a local vector and the list is reached through a static call, so it
    // has to be removed before the test returns.
    UICamera::onScreenResize().Remove(handle);
    // The callback receives the difference, not the new size: from 128 x 64 to 138 x 60 is (10,
    // -4). The second frame after the change must add nothing.
    EXPECT_EQ(changes, (std::vector<std::pair<int, int>>{{10, -4}}));
}

}  // namespace
}  // namespace orv::toolkit
