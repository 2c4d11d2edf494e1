/*
 * Parses decimal integers of two widths through one template, which trims blanks, handles a plus
 * sign and leaves the digits and range to from_chars.
 */
#include "util/StringExt.h"

#include <charconv>

namespace orv {

namespace {

bool IsBlank(char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}

template <class Int>
Int ParseDecimal(std::optional<std::string_view> str, Int defaultValue) {
    if (!str) {
        return defaultValue;
    }
    std::string_view text = *str;
    while (!text.empty() && IsBlank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && IsBlank(text.back())) {
        text.remove_suffix(1);
    }
    // from_chars takes a minus but no plus; after a plus only digits may follow.
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
        // Without this test "+-5" would lose its plus and be read as -5; a lone "+" also gives the
        // default.
        if (text.empty() || text.front() < '0' || text.front() > '9') {
            return defaultValue;
        }
    }
    Int value = 0;
    const char* end = text.data() + text.size();
    auto [stop, error] = std::from_chars(text.data(), end, value, 10);
    // Rejects empty text and values out of range by the error code, and trailing characters by the
    // stop position: "12a" stops at the a, before end.
    if (error != std::errc() || stop != end) {
        return defaultValue;
    }
    return value;
}

}  // namespace

std::int32_t StringExt::ToInt32(std::optional<std::string_view> str, std::int32_t defaultValue) {
    return ParseDecimal<std::int32_t>(str, defaultValue);
}

std::int64_t StringExt::ToInt64(std::optional<std::string_view> str, std::int64_t defaultValue) {
    return ParseDecimal<std::int64_t>(str, defaultValue);
}

}  // namespace orv
