#pragma once
// One paragraph (text without line breaks) shaped once at one size: split
// into runs of one direction, script and face (the first face that has a
// character, so fallback fonts fill in what the main one lacks), each shaped
// with the whole paragraph as context, and the advance of every character,
// which line breaking reads. Lines are cut from it later without shaping
// again.

#include <cstdint>
#include <span>
#include <vector>

#include "engine/text/FontFace.h"
#include "engine/text/TextLayout.h"

namespace orv::engine::text {

struct ShapedRun {
    // Code points [start, end) of the paragraph.
    std::uint32_t start = 0;
    std::uint32_t end = 0;
    std::uint8_t level = 0;
    // Index of the face it was shaped with.
    std::uint32_t face = 0;
    // Visual order; clusters index the paragraph's code points.
    std::vector<ShapedGlyph> glyphs;
};

struct ShapedParagraph {
    std::vector<char32_t> text;
    bool rightToLeft = false;
    std::vector<ShapedRun> runs;
    // Per code point: the advance of the cluster it starts (0 inside one),
    // and whether a line may start there.
    std::vector<float> advances;
    std::vector<std::uint8_t> clusterStart;
};

// `faces` is the main face first, then the fallbacks; none may be null.
ShapedParagraph ShapeParagraph(std::span<FontFace* const> faces, std::span<const char32_t> text,
                               TextDirection direction, int size);

}  // namespace orv::engine::text
