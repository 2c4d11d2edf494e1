/*
 * Turns file bytes into UTF-8 text, either unchanged or according to a leading byte-order mark.
 * StreamText chooses the decoder by the mark and passes it the byte order and the offset just past
 * the mark. The decoders walk fixed-size units and hand each code point to AppendUtf8. Bytes
 * without a mark are copied without validation.
 */
#include "res/TextEncoding.h"

#include <cstdint>

#include "engine/text/Utf8.h"

namespace orv {

namespace {

using engine::text::AppendUtf8;

std::string FromUtf16(const engine::Bytes& bytes, std::size_t start, bool bigEndian) {
    std::string out;
    auto unit = [&](std::size_t i) -> std::uint32_t {
        return bigEndian ? (bytes[i] << 8 | bytes[i + 1]) : (bytes[i + 1] << 8 | bytes[i]);
    };
    std::size_t i = start;
    for (; i + 1 < bytes.size(); i += 2) {
        std::uint32_t code = unit(i);
        // Both halves of a pair must fit, since unit reads two bytes unchecked. D83D DE00 gives
        // 0x10000 + 0xF400 + 0x200 = 0x1F600. After an unpaired half only its own two bytes are
        // consumed, so the next unit is decoded separately.
        if (code >= 0xD800 && code <= 0xDBFF && i + 3 < bytes.size()) {
            std::uint32_t low = unit(i + 2);
            if (low >= 0xDC00 && low <= 0xDFFF) {
                code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
                i += 2;
            }
        }
        AppendUtf8(out, code);
    }
    // An odd last byte cannot form a unit and becomes one replacement character.
    if (i < bytes.size()) {
        AppendUtf8(out, 0xFFFD);
    }
    return out;
}

std::string FromUtf32(const engine::Bytes& bytes, std::size_t start, bool bigEndian) {
    std::string out;
    std::size_t i = start;
    for (; i + 3 < bytes.size(); i += 4) {
        // The top byte is widened first, because as a promoted int a value from 0x80 up would be
        // shifted into the sign bit.
        std::uint32_t code = bigEndian ? (std::uint32_t(bytes[i]) << 24 | bytes[i + 1] << 16 |
                                          bytes[i + 2] << 8 | bytes[i + 3])
                                       : (std::uint32_t(bytes[i + 3]) << 24 | bytes[i + 2] << 16 |
                                          bytes[i + 1] << 8 | bytes[i]);
        AppendUtf8(out, code);
    }
    // One to three leftover bytes yield a single replacement character.
    if (i < bytes.size()) {
        AppendUtf8(out, 0xFFFD);
    }
    return out;
}

bool StartsWith(const engine::Bytes& bytes, std::initializer_list<std::uint8_t> mark) {
    // Data shorter than the mark never matches, so a file of just FF FE falls through to UTF-16
    // and gives empty text.
    if (bytes.size() < mark.size()) {
        return false;
    }
    std::size_t i = 0;
    for (auto b : mark) {
        if (bytes[i++] != b) {
            return false;
        }
    }
    return true;
}

}  // namespace

std::string BytesAsText(const engine::Bytes& bytes) {
    return std::string(bytes.begin(), bytes.end());
}

std::string StreamText(const engine::Bytes& bytes) {
    // The order matters: the UTF-32 little-endian mark begins with the UTF-16 one.
    if (StartsWith(bytes, {0xFE, 0xFF})) {
        return FromUtf16(bytes, 2, true);
    }
    if (StartsWith(bytes, {0xFF, 0xFE, 0x00, 0x00})) {
        return FromUtf32(bytes, 4, false);
    }
    if (StartsWith(bytes, {0xFF, 0xFE})) {
        return FromUtf16(bytes, 2, false);
    }
    if (StartsWith(bytes, {0xEF, 0xBB, 0xBF})) {
        return std::string(bytes.begin() + 3, bytes.end());
    }
    if (StartsWith(bytes, {0x00, 0x00, 0xFE, 0xFF})) {
        return FromUtf32(bytes, 4, true);
    }
    return BytesAsText(bytes);
}

}  // namespace orv
