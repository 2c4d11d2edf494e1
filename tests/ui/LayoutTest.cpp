// Row, column and tile layouts, the recycling list, the clamped scroll view
// and full-screen sizing.

#include <gtest/gtest.h>

#include <numeric>
#include <set>
#include <vector>

#include "engine/math/Bounds.h"
#include "tests/toolkit/UIFixture.h"
#include "toolkit/UIScrollView.h"
#include "toolkit/WidgetBounds.h"
#include "ui/layout/FlexibleWrapContent.h"
#include "ui/layout/MyScrollView.h"
#include "ui/layout/ResizeToFullScreen.h"
#include "ui/layout/UILayout.h"
#include "ui/layout/UIPanelExt.h"

namespace orv::ui {
namespace {

using engine::Vector3;
using toolkit::UITexture;

// Builds small scenes of plain blocks, runs frames and compares the positions and sizes the layout
// components produce with hand-computed ones. LayoutTest supplies the container and position
// helpers. WrapContentTest adds a clipped scroll view over a recycling list and records the
// indices handed to the item callback. ScrollBy() drives that list in small moves and checks its
// bookkeeping after each one, which leaves the tests to compare the recorded labels.
class LayoutTest : public toolkit::test::UIFixture {
protected:
    // A container with n children of w x h plain blocks, all at its origin.
    UILayout* Container(int n, int w, int h) {
        engine::SceneObject* box = Child("Box");
        for (int i = 0; i < n; ++i) {
            Block("Cell", 0, 0, w, h, {255, 255, 255, 255}, 0, box);
        }
        // The layout does its work at the next Frame(), so a test can still set direction, gap and
        // alignment through the returned pointer.
        return box->AddComponent<UILayout>();
    }
    static Vector3 At(UILayout* layout, int i) {
        return layout->GetTransform()->GetChild(i)->LocalPosition();
    }
};

TEST_F(LayoutTest, ARowCentresItsChildrenAroundTheContainer) {
    UILayout* row = Container(2, 100, 20);
    // Widths of 100 + 10 + 100 make 210, so the row starts at -105 and the centres fall at -55 and
    // 55.
    row->gap = {10, 0};
    Frame();
    EXPECT_FLOAT_EQ(At(row, 0).x, -55);
    EXPECT_FLOAT_EQ(At(row, 1).x, 55);
    EXPECT_FLOAT_EQ(At(row, 0).y, 0);
    // Laid out once, then the layout sleeps until asked again.
    EXPECT_FALSE(row->Enabled());
}

TEST_F(LayoutTest, AColumnAlignsLeftAndStacksDownFromTheTop) {
    UILayout* column = Container(3, 40, 20);
    // One wider child separates the left edge from the centre line; with equal widths each x would
    // be 0 under either alignment.
    column->GetTransform()->GetChild(0)->GetSceneObject()->GetComponent<UITexture>()->SetWidth(80);
    column->direction = UILayout::Direction::VerticalLayout;
    column->horizontalAlign = UILayout::HorizontalAlign::Left;
    column->gap = {0, 5};
    Frame();
    // The container spans the widest child (80): left edges at -40.
    EXPECT_FLOAT_EQ(At(column, 0).x, 0);
    EXPECT_FLOAT_EQ(At(column, 1).x, -20);
    // Three heights of 20 and two gaps of 5 make 70, so the top is at 35, the first centre at 25
    // and the others follow 25 apart.
    EXPECT_FLOAT_EQ(At(column, 0).y, 25);
    EXPECT_FLOAT_EQ(At(column, 1).y, 0);
    EXPECT_FLOAT_EQ(At(column, 2).y, -25);
}

TEST_F(LayoutTest, ATileLayoutFillsRowsOfCellsAndNoColumnsMeansOneRow) {
    UILayout* grid = Container(5, 100, 50);
    grid->direction = UILayout::Direction::TileLayout;
    grid->columns = 2;
    grid->cellSize = {100, 50};
    grid->gap = {10, 10};
    Frame();
    const engine::Bounds b =
        toolkit::CalculateRelativeWidgetBounds(grid->GetTransform(), grid->GetTransform());
    // Five cells in two columns need three rows: 2 * 100 + 10 wide and 3 * 50 + 2 * 10 high.
    EXPECT_FLOAT_EQ(b.size().x, 210);
    EXPECT_FLOAT_EQ(b.size().y, 170);
    // Index 2 opens the second row: x is -105 + 50 and y is 85 - 25 - 60 = 0. Index 4 sits one row
    // pitch of 60 lower.
    EXPECT_EQ(At(grid, 2), Vector3(-55, 0, 0));
    EXPECT_EQ(At(grid, 4), Vector3(-55, -60, 0));

    grid->columns = 0;
    // Reposition() takes effect at once, with no frame in between. The cells end up 110 apart, the
    // cell width plus the gap.
    grid->Reposition();
    for (int i = 0; i < 5; ++i) {
        EXPECT_FLOAT_EQ(At(grid, i).y, At(grid, 0).y);
        EXPECT_FLOAT_EQ(At(grid, i).x, At(grid, 0).x + 110.0f * i);
    }
}

TEST_F(LayoutTest, RepositionNowSetTwiceLaysOutOnceAfterTheFrame) {
    UILayout* row = Container(2, 10, 10);
    int layouts = 0;
    row->onReposition = [&] { ++layouts; };
    Frame();
    // The first frame lays out the new container unasked, so the count restarts before the
    // requests under test.
    layouts = 0;
    row->SetRepositionNow(true);
    row->SetRepositionNow(true);
    EXPECT_EQ(layouts, 0);
    // The second frame would show up as another layout if the first one left the request set.
    Frame();
    Frame();
    EXPECT_EQ(layouts, 1);
    EXPECT_FALSE(row->repositionNow());
}

// A vertical list window 120 high with six items 40 apart, 40 high unless a
// case says otherwise.
class WrapContentTest : public LayoutTest {
protected:
    // Called from SetUp(), when the object is fully constructed, so a derived fixture's override
    // takes effect.
    virtual int ItemHeight() const { return 40; }

    void SetUp() override {
        LayoutTest::SetUp();
        engine::SceneObject* view = Child("View");
        clip = view->AddComponent<toolkit::UIPanel>();
        clip->clipping = toolkit::Clipping::SoftClip;
        clip->baseClipRegion = {0, 0, 100, 120};
        scroll = view->AddComponent<toolkit::UIScrollView>();
        scroll->movement = toolkit::Movement::Vertical;
        engine::SceneObject* content = Child("Content", 0, 0, view);
        for (int i = 0; i < 6; ++i) {
            // The blocks start 30 apart while the list's spacing is 40, so the positions
            // ScrollBy() checks come from the list and not from this loop.
            Block("Item", 0, -30.0f * i, 80, ItemHeight(), {255, 255, 255, 255}, 0, content);
        }
        wrap = content->AddComponent<FlexibleWrapContent>();
        wrap->itemSize = 40;
        wrap->onInitializeItem = [this](engine::SceneObject*, int, int index) {
            labels.push_back(index);
        };
        Frame();
        // The frame and this sort together leave exactly one label per item, -1 down to -6.
        wrap->SortBasedOnScrollMovement(true);
    }

    // Scrolls by dy in steps of 10, checking after each step that the items
    // hold six neighbouring indices, each item where its index belongs.
    void ScrollBy(float dy) {
        // dy should be a multiple of 10: 400 makes 40 moves, while 15 would be rounded up to two.
        const float step = dy > 0 ? 10.0f : -10.0f;
        for (float done = 0; std::abs(done) < std::abs(dy); done += step) {
            scroll->MoveRelative({0, step, 0});
            // Six distinct values whose ends differ by 5 can have neither a duplicate nor a hole,
            // for example -8 to -3.
            std::set<int> indices(wrap->realIndexList().begin(), wrap->realIndexList().end());
            ASSERT_EQ(indices.size(), 6u);
            ASSERT_EQ(*indices.rbegin() - *indices.begin(), 5);
            for (std::size_t i = 0; i < wrap->items().size(); ++i) {
                // The position follows from the index alone: -1 lies at 0, -2 at -40 and -7 at
                // -240, whichever object holds it.
                ASSERT_FLOAT_EQ(wrap->items()[i]->LocalPosition().y,
                                (wrap->realIndexList()[i] + 1) * 40.0f);
            }
        }
    }

    toolkit::UIPanel* clip = nullptr;
    toolkit::UIScrollView* scroll = nullptr;
    FlexibleWrapContent* wrap = nullptr;
    // Indices in the order the callback received them. The list keeps growing, so a test clears it
    // before the part it measures.
    std::vector<int> labels;
};

TEST_F(WrapContentTest, WithoutLimitsItemsAreRelabelledOncePerCrossingBothWays) {
    EXPECT_EQ(labels, (std::vector<int>{-1, -2, -3, -4, -5, -6}));
    labels.clear();
    ScrollBy(400);  // items cross at 120, 160, ..., 400
    EXPECT_EQ(labels, (std::vector<int>{-7, -8, -9, -10, -11, -12, -13, -14}));
    labels.clear();
    // This ends 400 on the other side of the start. The items hold -9 to -14 at the turn, so -8 is
    // the first index to return, and 21 relabellings end at 12.
    ScrollBy(-800);
    // Back past the first entry: indices go on to 0 and above, each once.
    std::vector<int> expected(21);
    std::iota(expected.begin(), expected.end(), -8);
    EXPECT_EQ(labels, expected);
    EXPECT_FALSE(scroll->restrictWithinPanel);
}

// Items shorter than their spacing: a recycled item goes one spacing past
// the last, never in among the others.
class ShortItemsWrapContentTest : public WrapContentTest {
protected:
    int ItemHeight() const override { return 30; }
};

TEST_F(ShortItemsWrapContentTest, RecycledItemsKeepTheirSpacingAndOrderBothWays) {
    labels.clear();
    ScrollBy(400);
    EXPECT_EQ(labels, (std::vector<int>{-7, -8, -9, -10, -11, -12, -13, -14}));
    // The way back compares no labels; the spacing and order are checked inside ScrollBy().
    ScrollBy(-800);
}

// Scripts destroy items (or the whole list) from the item callback; the pass
// stops touching them and the list goes on with what is left.
TEST_F(WrapContentTest, AnItemOrTheListDestroyedFromTheItemCallbackIsLeftAlone) {
    enum class Gone { TheItem, AnotherItem, TheList };
    for (Gone gone : {Gone::TheItem, Gone::AnotherItem, Gone::TheList}) {
        SCOPED_TRACE(static_cast<int>(gone));
        // The framework has already run SetUp() for the first case, so each pass tears the scene
        // down and builds a fresh one with all six items.
        TearDown();
        SetUp();
        // These references turn false once their object is destroyed, so they can be tested after
        // the callback has removed the list, when the raw fixture pointers cannot.
        engine::Ref<FlexibleWrapContent> list(wrap);
        engine::Ref<toolkit::UIScrollView> view(scroll);
        bool done = false;
        wrap->onInitializeItem = [&](engine::SceneObject* item, int, int index) {
            // -8 is the second index handed out, after -7, so the destruction falls in the middle
            // of the scroll. The done flag keeps it to one per case.
            if (index != -8 || done) {
                return;
            }
            done = true;
            if (gone == Gone::TheItem) {
                engine::Object::DestroyImmediate(item);
            } else if (gone == Gone::AnotherItem) {
                engine::Object::DestroyImmediate(wrap->items()[0]->GetSceneObject());
            } else {
                engine::Object::DestroyImmediate(scroll->GetSceneObject());
            }
        };
        // 300 units carry the list well past the crossing at 160, so it goes on recycling with
        // five items. The loop ends early when the view itself is gone.
        for (int step = 0; step < 30 && view; ++step) {
            view->MoveRelative({0, 10, 0});
        }
        ASSERT_TRUE(done);
        if (gone == Gone::TheList) {
            EXPECT_FALSE(list);
            continue;
        }
        ASSERT_TRUE(list);
        // The destroyed entry has to leave the list, not stay behind as a dead reference.
        EXPECT_EQ(list->items().size(), 5u);
        for (const auto& item : list->items()) {
            EXPECT_TRUE(item);
        }
    }
}

TEST_F(WrapContentTest, IndicesStayInsideTheRangeAndTheViewThenRestrictsItsContent) {
    wrap->minIndex = -20;
    wrap->maxIndex = -1;
    labels.clear();
    // The items already start at -1, the highest index allowed, so scrolling this way has no new
    // index to hand out.
    ScrollBy(-100);
    EXPECT_TRUE(labels.empty());
    EXPECT_TRUE(scroll->restrictWithinPanel);
    // An unlimited list hands out -20 at 120 + 13 * 40 = 640, so this distance would run past the
    // lower limit if nothing held it.
    ScrollBy(1200);
    // Stops the test here on an empty list, since back() below needs at least one element.
    ASSERT_FALSE(labels.empty());
    for (int index : labels) {
        EXPECT_GE(index, -20);
        EXPECT_LE(index, -1);
    }
    // The limit itself is still handed out.
    EXPECT_EQ(labels.back(), -20);
    EXPECT_TRUE(scroll->restrictWithinPanel);
}

TEST_F(LayoutTest, TheClampedScrollViewStopsAtItsLimits) {
    engine::SceneObject* view = Child("View");
    auto* clip = view->AddComponent<toolkit::UIPanel>();
    auto* scroll = view->AddComponent<MyScrollView>();
    scroll->maxXY_ = {0, 500};
    // Both axes overshoot: x is held at 0 and y at 500.
    scroll->MoveRelative({30, 600, 0});
    EXPECT_EQ(view->GetTransform()->LocalPosition(), Vector3(0, 500, 0));
    // The clip offset moves opposite to the transform, which keeps the window still on screen
    // while the content scrolls.
    EXPECT_EQ(clip->clipOffset(), engine::Vector2(0, -500));
    EXPECT_FLOAT_EQ(UIPanelExt::GetClipOffsetY(clip), -500);
    UIPanelExt::SetClipOffset(clip, 3, 4);
    EXPECT_FLOAT_EQ(UIPanelExt::GetClipOffsetX(clip), 3);
}

TEST_F(LayoutTest, AFullScreenWidgetCoversTheScreenAtTheRootsWidth) {
    rootObject->SetTag("Ui");
    // 1280 units across 128 pixels is 10 units per pixel, so the 64 pixel height is 640 units. The
    // 400 x 100 picture scales by 6.4 to 2560 x 640, and the square one by 12.8 to 1280 x 1280.
    root->manualWidth = 1280;
    struct Case {
        int w, h, wantW, wantH;
    };
    // The screen is 128 x 64: a wider picture fills the height, a taller one the width.
    for (const Case c : {Case{400, 100, 2560, 640}, Case{100, 100, 1280, 1280}}) {
        UITexture* picture = Block("Picture", 0, 0, c.w, c.h, {255, 255, 255, 255});
        picture->GetSceneObject()->AddComponent<ResizeToFullScreen>();
        Frame();
        EXPECT_EQ(picture->width(), c.wantW);
        EXPECT_EQ(picture->height(), c.wantH);
    }
}

}  // namespace
}  // namespace orv::ui
