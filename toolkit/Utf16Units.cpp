/*
 * Maps UTF-16 unit counts to UTF-8 byte offsets by decoding the text and counting two units for
 * code points above 0xFFFF and one for the others.
 */
#include "toolkit/Utf16Units.h"

#include "engine/text/Utf8.h"

namespace orv::toolkit {

int Utf16Length(std::string_view utf8) {
    engine::text::DecodedText decoded;
    engine::text::DecodeUtf8(utf8, decoded);
    int units = 0;
    for (char32_t c : decoded.codepoints) {
        units += c > 0xFFFF ? 2 : 1;
    }
    return units;
}

std::size_t ByteOffsetAtUnits(std::string_view utf8, int units) {
    if (units <= 0) {
        return 0;
    }
    engine::text::DecodedText decoded;
    engine::text::DecodeUtf8(utf8, decoded);
    int counted = 0;
    for (std::size_t i = 0; i < decoded.codepoints.size(); ++i) {
        // For a letter, a four-byte character and another letter, 2 units fall inside the pair:
        // the count goes from 1 to 3, and offset 5 is returned.
        if (counted >= units) {
            return decoded.offsets[i];
        }
        counted += decoded.codepoints[i] > 0xFFFF ? 2 : 1;
    }
    return utf8.size();
}

std::size_t ByteOffsetAtMostUnits(std::string_view utf8, int units) {
    std::size_t offset = ByteOffsetAtUnits(utf8, units);
    if (offset > 0 && Utf16Length(utf8.substr(0, offset)) > units) {
        // Back to the start of the character that overshot.
        do {
            // Bytes of the form 10xxxxxx continue a character, so stepping over them reaches its
            // first byte. In the same text, 2 units step back from 5 to 1.
            --offset;
        } while (offset > 0 && (static_cast<unsigned char>(utf8[offset]) & 0xC0) == 0x80);
    }
    return offset;
}

}  // namespace orv::toolkit
