/*
 * Splits label text into plain text and runs that each name a colour slot, in one pass from left
 * to right. ParseMarkup keeps a stack of slots whose top colours the text being added: a colour
 * code pushes a new slot and "[-]" pops one. StripMarkup uses the same parse, so both agree on
 * what counts as a code.
 */
#include "toolkit/LabelMarkup.h"

#include <optional>

namespace orv::toolkit {
namespace {

int HexDigit(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

// The colour of a code "RRGGBB" or "RRGGBBAA" (the text inside brackets).
std::optional<engine::Color> ParseCode(std::string_view code) {
    if (code.size() != 6 && code.size() != 8) {
        return std::nullopt;
    }
    // Alpha starts at 1, so six digits give an opaque colour. "FF8000" becomes 255/255, 128/255
    // and 0.
    float channels[4] = {1, 1, 1, 1};
    for (std::size_t i = 0; i < code.size() / 2; ++i) {
        const int hi = HexDigit(code[i * 2]);
        const int lo = HexDigit(code[i * 2 + 1]);
        if (hi < 0 || lo < 0) {
            return std::nullopt;
        }
        channels[i] = static_cast<float>(hi * 16 + lo) / 255.0f;
    }
    return engine::Color(channels[0], channels[1], channels[2], channels[3]);
}

}  // namespace

ParsedMarkup ParseMarkup(std::string_view text, const engine::Color& base, bool encoding) {
    ParsedMarkup out;
    // The base slot stays at the bottom of the stack, so stack.back() always has an element.
    out.slotColors.push_back(base);
    std::vector<int> stack{0};
    auto append = [&](std::string_view piece) {
        if (piece.empty()) {
            return;
        }
        const int slot = stack.back();
        // Pieces that touch and share a slot become one run: "a[x]b" arrives as three pieces but
        // gives a single run of length 5. This must come before the text grows, as its size is
        // where the new piece starts.
        if (!out.runs.empty() && out.runs.back().colorSlot == slot &&
            out.runs.back().start + out.runs.back().length == out.text.size()) {
            out.runs.back().length += piece.size();
        } else {
            out.runs.push_back({out.text.size(), piece.size(), slot});
        }
        out.text.append(piece);
    };
    std::size_t i = 0;
    while (i < text.size()) {
        const std::size_t open = encoding ? text.find('[', i) : std::string_view::npos;
        if (open == std::string_view::npos) {
            append(text.substr(i));
            break;
        }
        append(text.substr(i, open - i));
        const std::size_t close = text.find(']', open + 1);
        // An opening bracket that is never closed is plain text, along with all that follows it.
        if (close == std::string_view::npos) {
            append(text.substr(open));
            break;
        }
        const std::string_view code = text.substr(open + 1, close - open - 1);
        if (code == "-") {
            // A "[-]" with nothing to close is still left out of the text, but the base slot
            // stays.
            if (stack.size() > 1) {
                stack.pop_back();
            }
        } else if (auto color = ParseCode(code)) {
            // The factor is the base alpha, not that of an enclosing code: "80" over a base of 0.5
            // gives about 0.25 at any nesting level.
            color->a *= base.a;
            out.slotColors.push_back(*color);
            stack.push_back(static_cast<int>(out.slotColors.size()) - 1);
        } else {
            append(text.substr(open, close - open + 1));
        }
        i = close + 1;
    }
    return out;
}

std::string StripMarkup(std::string_view text) {
    return ParseMarkup(text, engine::Color(1, 1, 1, 1)).text;
}

}  // namespace orv::toolkit
