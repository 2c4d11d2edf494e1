#pragma once
// Culture-independent lower case of UTF-8 text, the rule bundle paths and
// asset names are built with (here and by the packing tool, which must agree).
// Unicode's simple case mapping of every character (ICU); ill-formed bytes
// pass through unchanged.

#include <string>
#include <string_view>

namespace orv {

std::string ToLowerInvariant(std::string_view text);

}  // namespace orv
