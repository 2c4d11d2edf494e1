#pragma once
// Lenient decimal parsing of numbers that come as text from the native side
// or the preference store: surrounding white space and a sign are allowed.

#include <cstdint>
#include <optional>
#include <string_view>

namespace orv {

// Nothing for text that is not a 32-bit decimal integer.
std::optional<std::int32_t> ParseInt32(std::string_view text);

}  // namespace orv
