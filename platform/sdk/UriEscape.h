#pragma once
// Percent-encoding of a URI data string (RFC 3986): letters, digits and
// "-", ".", "_", "~" stay; every other byte of the UTF-8 text is written as
// %XX with upper-case hexadecimal digits.

#include <string>
#include <string_view>

namespace orv {

std::string EscapeUriDataString(std::string_view text);

}  // namespace orv
