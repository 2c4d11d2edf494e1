#pragma once
// Cutting a shaped paragraph into lines at a width, and placing one line's
// glyphs in visual order.

#include <cstdint>
#include <vector>

#include "engine/text/ShapedParagraph.h"

namespace orv::engine::text {

struct LineRange {
    // Code points [start, end) of the paragraph; spaces a wrapped line ends
    // with are not drawn and take no width, so they lie past visibleEnd.
    std::uint32_t start = 0;
    std::uint32_t end = 0;
    std::uint32_t visibleEnd = 0;
};

// Lines break after spaces and hyphens and around CJK ideographs; a word
// wider than the line breaks between its characters. A paragraph always
// gives at least one line. No wrapping when maxWidth <= 0.
void BreakLines(const ShapedParagraph& paragraph, float maxWidth, std::vector<LineRange>& out);

struct PlacedGlyph {
    std::uint32_t glyph = 0;
    // The face it comes from (ShapedRun::face).
    std::uint32_t face = 0;
    // The pen, from the line's left edge, and up from its baseline.
    float x = 0;
    float y = 0;
    // The paragraph code point the glyph's cluster starts at.
    std::uint32_t cluster = 0;
};

// Appends the line's glyphs left to right (runs in bidirectional visual
// order); returns the line's width.
float PlaceLine(const ShapedParagraph& paragraph, const LineRange& line,
                std::vector<PlacedGlyph>& out);

}  // namespace orv::engine::text
