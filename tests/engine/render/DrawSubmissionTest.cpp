/*
 * Checks how submitted draw requests become pixels: a view collects the pending requests into a
 * draw list, dropping those it should not show, then draws the list's batches into its target. The
 * fixture's view spans -1 to 1 on x and y, so sample points and quad corners share one scale.
 * Pending submissions are global, so each test holds a guard that clears them on scope exit.
 */
#include <gtest/gtest.h>

#include "tests/engine/render/RenderFixture.h"

namespace orv::engine {
namespace {

using test::kSide;
using test::PixelAt;

TEST(DrawSubmissionTest, ASubmittedQuadDrawsWhereItsVerticesAreForCamerasOfItsLayer) {
    test::SubmissionsCleared cleanup;
    RenderTexture target(kSide, kSide, 24);
    DrawRequest request;
    request.geometry = test::Quad(-1, -1, 0, 1, 0, {255, 0, 0, 255});
    // The quad's own z is 0, nearer than the near plane at 0.1; the matrix moves it to 5, so it
    // shows only if localToWorld is applied.
    request.localToWorld = Matrix4x4::Translate({0, 0, 5});
    request.layer = 5;
    DrawSubmissions::Submit(request);

    test::Render(test::OrthoView(target));
    EXPECT_EQ(PixelAt(target, -0.5f, 0), Color32(255, 0, 0, 255));
    EXPECT_EQ(PixelAt(target, 0.5f, 0), Color32(0, 0, 0, 255));

    // A camera without layer 5 in its mask skips it.
    test::Render(test::OrthoView(target, ~(1 << 5)));
    EXPECT_EQ(PixelAt(target, -0.5f, 0), Color32(0, 0, 0, 255));
}

TEST(DrawSubmissionTest, SortingOrderDecidesOverlapAndSharedInputsBatch) {
    test::SubmissionsCleared cleanup;
    RenderTexture target(kSide, kSide, 24);
    // Submitted first but ordered later: green ends on top.
    DrawRequest green;
    // All three quads lie at z 5, so depth cannot settle the overlap.
    green.geometry = test::Quad(-1, -1, 1, 1, 5, {0, 255, 0, 255});
    green.sortingOrder = 2;
    DrawRequest red;
    red.geometry = test::Quad(-1, -1, 1, 1, 5, {255, 0, 0, 255});
    red.sortingOrder = 1;
    DrawRequest blue;
    blue.geometry = test::Quad(0.5f, 0.5f, 1, 1, 5, {0, 0, 255, 255});
    blue.sortingOrder = 3;
    for (const DrawRequest& r : {green, red, blue}) {
        DrawSubmissions::Submit(r);
    }
    const View view = test::OrthoView(target);
    DrawList list;
    CollectView(view, list);
    ASSERT_EQ(list.Items().size(), 3u);
    EXPECT_EQ(list.Items()[0].sortingOrder, 1);
    // Same default material and texture: one batch, one draw call.
    EXPECT_EQ(list.Batches().size(), 1u);
    // drawCalls keeps counting across draws, so only the difference around DrawView is checked.
    const long long draws = RenderDevice::Get().Stats().drawCalls;
    DrawView(view, list);
    EXPECT_EQ(RenderDevice::Get().Stats().drawCalls - draws, 1);
    EXPECT_EQ(PixelAt(target, -0.5f, -0.5f), Color32(0, 255, 0, 255));
    EXPECT_EQ(PixelAt(target, 0.75f, 0.75f), Color32(0, 0, 255, 255));
}

TEST(DrawSubmissionTest, ClipRegionsCutTheDrawAndBoundsOutsideTheViewCull) {
    test::SubmissionsCleared cleanup;
    RenderTexture target(kSide, kSide, 24);
    DrawRequest clipped;
    clipped.geometry = test::Quad(-1, -1, 1, 1, 5, {255, 255, 255, 255});
    clipped.clip.push_back(ClipRegion::SoftRect({0.5f, 0.5f}, {1, 1}));
    DrawSubmissions::Submit(clipped);
    DrawRequest away;
    away.geometry = test::Quad(5, 5, 6, 6, 5);
    // These bounds cover the quad's own 5 to 6 square, past the view's edge at 1, so collection
    // already drops the request.
    away.bounds = Bounds({5.5f, 5.5f, 5}, {1, 1, 0});
    DrawSubmissions::Submit(away);

    const View view = test::OrthoView(target);
    DrawList list;
    CollectView(view, list);
    EXPECT_EQ(list.Items().size(), 1u);
    DrawView(view, list);
    EXPECT_EQ(PixelAt(target, 0.5f, 0.5f), Color32(255, 255, 255, 255));
    EXPECT_EQ(PixelAt(target, -0.5f, 0.5f), Color32(0, 0, 0, 255));
    EXPECT_EQ(PixelAt(target, 0.5f, -0.5f), Color32(0, 0, 0, 255));
}

}  // namespace
}  // namespace orv::engine
