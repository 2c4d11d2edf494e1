/*
 * Takes text from font bytes to pixels: the font lays out runs, the layout and a colour table
 * become geometry, and that geometry is submitted with the font's atlas texture and drawn through
 * the fixture's view. Pixels are then sampled at points computed from the layout's own glyph
 * rects, so no glyph positions are written into the test.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/text/Font.h"
#include "engine/text/TextGeometry.h"
#include "tests/engine/render/RenderFixture.h"
#include "tests/support/TestFonts.h"

namespace orv::engine {
namespace {

using test::kSide;
using test::PixelAt;

TEST(TextDrawTest, GlyphsDrawFromTheAtlasInTheirRunsColours) {
    test::SubmissionsCleared cleanup;
    const std::string bytes = orv::test::ReadSystemFont(orv::test::kLatinFont);
    std::string error;
    auto font = Font::Decode(Blob(Bytes(bytes.begin(), bytes.end())), error);
    ASSERT_NE(font, nullptr) << error;
    // Two upright bars in two colours.
    const TextRun runs[] = {{"I", 0}, {" ", 0}, {"I", 1}};
    auto layout = font->Layout(runs, {.size = 40});
    // The space yields no glyph, so the second bar is glyph 1; the ASSERT also guards the indexing
    // below.
    ASSERT_EQ(layout->glyphs.size(), 2u);
    const Color32 colors[] = {{0, 255, 0, 255}, {255, 0, 0, 255}};

    RenderTexture target(kSide, kSide, 24);
    DrawRequest request;
    request.geometry = BuildTextGeometry(*layout, colors);
    // Layout pixels onto the target's pixels: the block's top left at the
    // target's top left.
    const float toWorld = 2.0f / kSide;
    // The scale applies first, then the move. One layout unit becomes 2/64 = 0.03125 world units,
    // one pixel; y keeps its sign, so text below the block's top has negative y.
    request.localToWorld =
        Matrix4x4::Translate({-1, 1, 5}) * Matrix4x4::Scale({toWorld, toWorld, 1});
    request.texture = font->AtlasTexture();
    DrawSubmissions::Submit(request);
    test::Render(test::OrthoView(target));

    auto world = [&](const Vector2& p) { return Vector2(-1 + p.x * toWorld, 1 + p.y * toWorld); };
    for (int i = 0; i < 2; ++i) {
        const Vector2 centre = world(layout->glyphs[i].rect.center());
        EXPECT_EQ(PixelAt(target, centre.x, centre.y), colors[i]) << "glyph " << i;
    }
    // Between the bars and below the line: the clear colour.
    const Rect& first = layout->glyphs[0].rect;
    const Rect& second = layout->glyphs[1].rect;
    const Vector2 gap = world({(first.xMax() + second.xMin()) / 2, first.center().y});
    EXPECT_EQ(PixelAt(target, gap.x, gap.y), Color32(0, 0, 0, 255));
    const Vector2 below = world({first.center().x, first.yMin() - 6});
    EXPECT_EQ(PixelAt(target, below.x, below.y), Color32(0, 0, 0, 255));
}

}  // namespace
}  // namespace orv::engine
