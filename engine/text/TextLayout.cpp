/*
 * Works out where a line starts within its block, first resolving natural alignment from the
 * paragraph's direction.
 */
#include "engine/text/TextLayout.h"

#include <cmath>

namespace orv::engine {

float AlignedLineLeft(TextAlignment alignment, bool rightToLeft, float box, float width) {
    if (alignment == TextAlignment::Natural) {
        alignment = rightToLeft ? TextAlignment::Right : TextAlignment::Left;
    }
    switch (alignment) {
        case TextAlignment::Center:
            // A box of 101 and a width of 50 give 26.
            return std::round((box - width) / 2);
        case TextAlignment::Right:
            return box - width;
        default:
            return 0;
    }
}

}  // namespace orv::engine
