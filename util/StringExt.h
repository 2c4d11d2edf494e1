#pragma once
// Integer parsing that never fails: a text that is not a decimal integer of
// the width, or whose value does not fit, gives the caller's default.

#include <cstdint>
#include <optional>
#include <string_view>

namespace orv {

class StringExt {
public:
    // Decimal digits with an optional leading sign, surrounded by optional
    // white space (space, tab, line feed, vertical tab, form feed, carriage
    // return). std::nullopt stands for a null text.
    static std::int32_t ToInt32(std::optional<std::string_view> str, std::int32_t defaultValue);
    static std::int64_t ToInt64(std::optional<std::string_view> str, std::int64_t defaultValue);
};

}  // namespace orv
