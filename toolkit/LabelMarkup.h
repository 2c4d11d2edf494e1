#pragma once
// The label's inline colour codes: "[RRGGBB]" or "[RRGGBBAA]" (hexadecimal)
// colours the text after it until the matching "[-]"; codes nest. Any
// other bracketed text is shown as it is.

#include <string>
#include <string_view>
#include <vector>

#include "engine/math/Color.h"

namespace orv::toolkit {

struct MarkupRun {
    std::size_t start = 0;
    std::size_t length = 0;
    int colorSlot = 0;
};

struct ParsedMarkup {
    // The text without its codes.
    std::string text;
    std::vector<MarkupRun> runs;
    // Slot 0 is the base colour; each code adds one.
    std::vector<engine::Color> slotColors;
};

// With `encoding` off the text is taken as it is. A code's alpha is
// multiplied by the base colour's.
ParsedMarkup ParseMarkup(std::string_view text, const engine::Color& base, bool encoding = true);

// Strips the colour codes.
std::string StripMarkup(std::string_view text);

}  // namespace orv::toolkit
