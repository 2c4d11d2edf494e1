/*
 * Splits an image tag's source into either the clock or an atlas and a sprite name, and refuses
 * atlas names that aren't a single path segment.
 */
#include "ui/richtext/RichTextImageSource.h"

#include <algorithm>

namespace orv::ui {

std::optional<RichTextImageSource> ParseImageSource(std::string_view source, std::string& error) {
    static constexpr std::string_view kClock = "#time";
    if (source.size() == kClock.size() &&
        std::equal(source.begin(), source.end(), kClock.begin(), [](char a, char b) {
            return (a >= 'A' && a <= 'Z' ? a - 'A' + 'a' : a) == b;
        })) {
        return RichTextImageSource{true, {}, {}};
    }
    // Cuts at the last slash: "icons/gold" gives atlas "icons" and sprite "gold", while "a/b/c"
    // leaves "a/b", which the check below refuses.
    const std::size_t slash = source.rfind('/');
    if (slash == std::string_view::npos || slash == 0) {
        error = "image source names no atlas";
        return std::nullopt;
    }
    const std::string_view atlas = source.substr(0, slash);
    // The explicit length of 3 keeps the NUL in the searched set, since a view made from the bare
    // literal would stop before it.
    if (atlas.find("..") != std::string_view::npos ||
        atlas.find_first_of(std::string_view("/\\\0", 3)) != std::string_view::npos) {
        error = "image atlas name is not a plain name";
        return std::nullopt;
    }
    return RichTextImageSource{false, std::string(atlas), std::string(source.substr(slash + 1))};
}

}  // namespace orv::ui
