/*
 * Cuts an already shaped paragraph into line ranges, then turns one range into positioned glyphs.
 * BreakLines fills lines greedily from the per code point advances and cluster starts, without
 * looking at glyphs. PlaceLine clips the runs to a range's visible part, gets their order from
 * VisualOrder and sets the glyphs along a moving pen. The ranges follow each other without gaps
 * and cover the whole text.
 */
#include "engine/text/LineBreaker.h"

#include "engine/text/Bidi.h"

#include <algorithm>

namespace orv::engine::text {

namespace {

// Rounding in shaped advances must not push text that fits to a new line.
constexpr float kWidthSlack = 0.01f;

// Spaces a line may break after (a no-break space is not one).
bool IsSpace(char32_t c) {
    return c == U' ' || c == U'\t' || c == 0x2009 || c == 0x200B || c == 0x3000;
}

bool IsIdeograph(char32_t c) {
    return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xF900 && c <= 0xFAFF) ||
           (c >= 0xFF00 && c <= 0xFFEF) || (c >= 0x20000 && c <= 0x2FFFF);
}

bool BreaksAfter(char32_t c) {
    return IsSpace(c) || c == U'-' || c == 0x2010 || c == 0x2013 || IsIdeograph(c);
}

}  // namespace

void BreakLines(const ShapedParagraph& paragraph, float maxWidth, std::vector<LineRange>& out) {
    const auto& text = paragraph.text;
    const auto count = static_cast<std::uint32_t>(text.size());
    std::uint32_t lineStart = 0;
    // Where the next line would start if the line broke at the last
    // opportunity (0: none on this line yet).
    std::uint32_t lastBreak = 0;
    float width = 0;
    auto endLine = [&](std::uint32_t end) {
        std::uint32_t visible = end;
        // A line of nothing but spaces ends up with visibleEnd equal to its start.
        while (visible > lineStart && IsSpace(text[visible - 1])) {
            --visible;
        }
        out.push_back({lineStart, end, visible});
        lineStart = end;
        lastBreak = 0;
    };
    for (std::uint32_t i = 0; i < count; ++i) {
        const char32_t c = text[i];
        // Only a cluster start may begin a line, so a ligature is never split. Spaces do not
        // trigger a wrap; they may hang past the width.
        if (maxWidth > 0 && paragraph.clusterStart[i] && i > lineStart && !IsSpace(c) &&
            width + paragraph.advances[i] > maxWidth + kWidthSlack) {
            endLine(lastBreak > lineStart ? lastBreak : i);
            width = 0;
            // Characters after the break now belong to the new line, so their advances are counted
            // again. With "aaa bbb", 10 per character and a width of 55, the second b overflows,
            // the line ends at 4 and the new width starts at 10.
            for (std::uint32_t k = lineStart; k < i; ++k) {
                width += paragraph.advances[k];
            }
        }
        width += paragraph.advances[i];
        if (BreaksAfter(c)) {
            lastBreak = i + 1;
        } else if (i + 1 < count && IsIdeograph(text[i + 1])) {
            // Allows a break before an ideograph, even straight after a letter.
            lastBreak = i + 1;
        }
    }
    // The last line keeps its trailing spaces: nothing wrapped them.
    out.push_back({lineStart, count, count});
}

float PlaceLine(const ShapedParagraph& paragraph, const LineRange& line,
                std::vector<PlacedGlyph>& out) {
    struct Segment {
        const ShapedRun* run;
        std::uint32_t start;
        std::uint32_t end;
    };
    std::vector<Segment> segments;
    std::vector<std::uint8_t> levels;
    for (const ShapedRun& run : paragraph.runs) {
        const std::uint32_t start = std::max(run.start, line.start);
        const std::uint32_t end = std::min(run.end, line.visibleEnd);
        if (start < end) {
            segments.push_back({&run, start, end});
            levels.push_back(run.level);
        }
    }
    std::vector<int> order;
    VisualOrder(levels, order);
    float x = 0;
    for (int index : order) {
        const Segment& segment = segments[index];
        for (const ShapedGlyph& glyph : segment.run->glyphs) {
            // A run may span several lines, so each line takes only the glyphs whose cluster falls
            // in its part.
            if (glyph.cluster < segment.start || glyph.cluster >= segment.end) {
                continue;
            }
            out.push_back(
                {glyph.glyph, segment.run->face, x + glyph.offsetX, glyph.offsetY, glyph.cluster});
            x += glyph.advance;
        }
    }
    return x;
}

}  // namespace orv::engine::text
