/*
 * Works out the display order of text that mixes writing directions, using FriBidi for the levels.
 * ResolveLevels gives each character an embedding level, odd for right-to-left, and reports the
 * paragraph's direction. VisualOrder takes one level per run and lists run indices from left to
 * right; grouping characters into runs is left to the caller.
 */
#include "engine/text/Bidi.h"

#include <fribidi.h>

#include <algorithm>

namespace orv::engine::text {

bool ResolveLevels(std::span<const char32_t> paragraph, TextDirection direction,
                   std::vector<std::uint8_t>& levels) {
    const auto length = static_cast<FriBidiStrIndex>(paragraph.size());
    // FRIBIDI_PAR_ON lets the text decide; the level call then writes the resolved direction back
    // into base, which the final return reads.
    FriBidiParType base = direction == TextDirection::LeftToRight   ? FRIBIDI_PAR_LTR
                          : direction == TextDirection::RightToLeft ? FRIBIDI_PAR_RTL
                                                                    : FRIBIDI_PAR_ON;
    levels.assign(paragraph.size(), 0);
    if (paragraph.empty()) {
        return base == FRIBIDI_PAR_RTL;
    }
    const auto* chars = reinterpret_cast<const FriBidiChar*>(paragraph.data());
    std::vector<FriBidiCharType> types(paragraph.size());
    std::vector<FriBidiBracketType> brackets(paragraph.size());
    std::vector<FriBidiLevel> resolved(paragraph.size());
    fribidi_get_bidi_types(chars, length, types.data());
    fribidi_get_bracket_types(chars, length, types.data(), brackets.data());
    // Zero signals failure. All characters then get one level, 1 for a requested right-to-left
    // direction and 0 otherwise.
    if (fribidi_get_par_embedding_levels_ex(types.data(), brackets.data(), length, &base,
                                            resolved.data()) == 0) {
        const bool rtl = direction == TextDirection::RightToLeft;
        std::fill(levels.begin(), levels.end(), rtl ? 1 : 0);
        return rtl;
    }
    for (std::size_t i = 0; i < paragraph.size(); ++i) {
        levels[i] = static_cast<std::uint8_t>(resolved[i]);
    }
    return FRIBIDI_IS_RTL(base);
}

void VisualOrder(std::span<const std::uint8_t> runLevels, std::vector<int>& order) {
    order.resize(runLevels.size());
    for (std::size_t i = 0; i < order.size(); ++i) {
        order[i] = static_cast<int>(i);
    }
    if (runLevels.empty()) {
        return;
    }
    std::uint8_t highest = 0;
    // With no odd level this stays 0xFF, so ordinary left-to-right runs skip the reversal loop.
    std::uint8_t lowestOdd = 0xFF;
    for (std::uint8_t level : runLevels) {
        highest = std::max(highest, level);
        if (level & 1) {
            lowestOdd = std::min(lowestOdd, level);
        }
    }
    // Reverses every stretch at or above each level, from the highest down to the lowest odd one.
    // Levels {1, 2, 2} start as 0, 1, 2; level 2 gives 0, 2, 1 and level 1 gives 1, 2, 0.
    for (int level = highest; level >= lowestOdd && level > 0; --level) {
        std::size_t i = 0;
        while (i < order.size()) {
            if (runLevels[order[i]] < level) {
                ++i;
                continue;
            }
            std::size_t end = i;
            while (end < order.size() && runLevels[order[end]] >= level) {
                ++end;
            }
            std::reverse(order.begin() + static_cast<std::ptrdiff_t>(i),
                         order.begin() + static_cast<std::ptrdiff_t>(end));
            i = end;
        }
    }
}

}  // namespace orv::engine::text
