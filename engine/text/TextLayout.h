#pragma once
// What a font lays text out into: glyph quads placed in pixels, with the
// atlas rectangles to draw them from, grouped in lines.
//
// Coordinates are pixels with y up and the origin at the top left of the
// text block: the first line's top is y = 0 and lines go down (negative y).
// Atlas UVs have (0, 0) at the atlas texture's bottom left.

#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"

namespace orv::engine {

// Natural puts each paragraph on its own start side: left for a left-to-right
// paragraph, right for a right-to-left one. The others hold for every line.
enum class TextAlignment { Natural, Left, Center, Right };

// The paragraph direction: Auto takes it from the first letter with a
// direction (left to right when there is none).
enum class TextDirection { Auto, LeftToRight, RightToLeft };

struct TextSettings {
    // Pixels per em, clamped to Font::kMinSize..kMaxSize.
    int size = 16;
    // Lines wrap at this width in pixels; 0 or less does not wrap.
    float maxWidth = 0;
    TextAlignment alignment = TextAlignment::Natural;
    TextDirection direction = TextDirection::Auto;
    // Extra pixels between lines (negative draws them closer).
    float lineSpacing = 0;

    bool operator==(const TextSettings&) const = default;
};

// A piece of text with the colour slot its glyphs carry (a label's inline
// colour codes map slots to colours).
struct TextRun {
    std::string_view text;
    int colorSlot = 0;
};

struct GlyphQuad {
    // Where the glyph's bitmap goes (whole pixels).
    Rect rect;
    // Where it is in the atlas.
    Rect uv;
    // The pen on the baseline where the glyph was placed.
    Vector2 pen;
    std::uint32_t glyph = 0;
    int colorSlot = 0;
    int line = 0;
    // Byte offset in the text of the first character the glyph shows.
    int textIndex = 0;
};

struct TextLine {
    // The line's top edge and baseline (y, negative below the block's top).
    float top = 0;
    float baseline = 0;
    // Left edge and width of the line's text after alignment.
    float left = 0;
    float width = 0;
    // Its glyph quads: glyphs[firstGlyph, firstGlyph + glyphCount).
    int firstGlyph = 0;
    int glyphCount = 0;
    // Its bytes of the text, trailing spaces and line break included.
    int textStart = 0;
    int textEnd = 0;
    bool rightToLeft = false;
};

// The left edge of a line `width` wide aligned in a `box` wide block.
float AlignedLineLeft(TextAlignment alignment, bool rightToLeft, float box, float width);

struct TextLayout {
    // Only glyphs that draw something: blanks such as spaces have no quad.
    std::vector<GlyphQuad> glyphs;
    std::vector<TextLine> lines;
    // The widest line and the height of all lines.
    Vector2 size;
    float lineHeight = 0;
    float ascent = 0;
    // The font's atlas version the UVs belong to; when the font reports
    // another one, lay out again.
    int atlasVersion = 0;
};

}  // namespace orv::engine
