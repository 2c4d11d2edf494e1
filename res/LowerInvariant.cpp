#include "res/LowerInvariant.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

namespace orv {

std::string ToLowerInvariant(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
    const auto length = static_cast<std::int32_t>(text.size());
    std::int32_t i = 0;
    while (i < length) {
        if (bytes[i] < 0x80) {
            const char c = text[static_cast<std::size_t>(i++)];
            out += (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c;
            continue;
        }
        const std::int32_t start = i;
        UChar32 code;
        U8_NEXT(bytes, i, length, code);
        if (code < 0) {
            // Ill-formed bytes pass through as they are.
            out.append(
                text.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(i - start)));
            continue;
        }
        // Simple (one-to-one) mapping, as culture-independent lowering is:
        // U+0130 becomes "i", not "i" with a combining dot.
        const UChar32 lower = u_tolower(code);
        char encoded[U8_MAX_LENGTH];
        std::int32_t size = 0;
        U8_APPEND_UNSAFE(reinterpret_cast<std::uint8_t*>(encoded), size, lower);
        out.append(encoded, static_cast<std::size_t>(size));
    }
    return out;
}

}  // namespace orv
