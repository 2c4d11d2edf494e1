#pragma once
// Text positions counted in UTF-16 code units over UTF-8 bytes: the unit in
// which input methods (and scripts written for them) count characters.
// Characters outside the basic plane count two.

#include <cstddef>
#include <string_view>

namespace orv::toolkit {

int Utf16Length(std::string_view utf8);
// The byte offset where the character at that unit count starts; units
// inside a pair or past the end snap to the next boundary (or the end).
// Negative counts give 0.
std::size_t ByteOffsetAtUnits(std::string_view utf8, int units);
// The same, but a unit count inside a pair snaps back to the pair's start:
// the longest prefix of at most that many units.
std::size_t ByteOffsetAtMostUnits(std::string_view utf8, int units);

}  // namespace orv::toolkit
