/*
 * Trims white space, drops a plus sign and accepts the rest only if all of it is a number.
 */
#include "platform/sdk/ParseInt.h"

#include <charconv>

namespace orv {

std::optional<std::int32_t> ParseInt32(std::string_view text) {
    constexpr std::string_view kSpace = " \t\r\n\v\f";
    const auto first = text.find_first_not_of(kSpace);
    if (first == std::string_view::npos) {
        return std::nullopt;
    }
    text = text.substr(first, text.find_last_not_of(kSpace) - first + 1);
    // from_chars knows a minus but no plus. "+-5" keeps its plus and is therefore refused.
    if (text.size() > 1 && text.front() == '+' && text[1] != '-') {
        text.remove_prefix(1);
    }
    std::int32_t value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // "12a" stops early and 2147483648 is out of range; both give nothing.
    if (error != std::errc() || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

}  // namespace orv
