#pragma once
// Bidirectional text (FriBidi): embedding levels of a paragraph, and the
// visual order of a line's runs.

#include <cstdint>
#include <span>
#include <vector>

#include "engine/text/TextLayout.h"

namespace orv::engine::text {

// Fills one level per code point (odd: right to left) and returns whether the
// paragraph runs right to left. On failure every level is the paragraph's.
bool ResolveLevels(std::span<const char32_t> paragraph, TextDirection direction,
                   std::vector<std::uint8_t>& levels);

// Indices of runs with the given levels, in the order they are drawn from
// left to right: every sequence at or above a level is reversed, from the
// highest level down to the lowest odd one.
void VisualOrder(std::span<const std::uint8_t> runLevels, std::vector<int>& order);

}  // namespace orv::engine::text
