#pragma once
// UTF-8 to code points, keeping where each one starts in the bytes. Invalid
// or truncated sequences become U+FFFD, one per bad byte, so any input
// decodes and every byte is accounted for.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace orv::engine::text {

struct DecodedText {
    std::vector<char32_t> codepoints;
    // Byte offset of each code point, plus the total length at the end.
    std::vector<std::uint32_t> offsets;
};

void DecodeUtf8(std::string_view bytes, DecodedText& out);

// Appends one code point; surrogates and values past U+10FFFF become U+FFFD.
void AppendUtf8(std::string& out, std::uint32_t code);

}  // namespace orv::engine::text
