/*
 * Converts UTF-8 bytes to code points and single code points back to bytes. DecodeUtf8 accepts a
 * sequence only after checking all of it, and AppendUtf8 picks the shortest form for a value. Both
 * put U+FFFD in place of what they reject.
 */
#include "engine/text/Utf8.h"

namespace orv::engine::text {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

// Length of the sequence a lead byte starts, 0 for a byte that cannot lead.
int SequenceLength(unsigned char lead) {
    if (lead < 0x80) {
        return 1;
    }
    // 0xC0 and 0xC1 could only start overlong forms, and bytes above 0xF4 only values past
    // U+10FFFF, so neither can lead.
    if (lead >= 0xC2 && lead <= 0xDF) {
        return 2;
    }
    if (lead >= 0xE0 && lead <= 0xEF) {
        return 3;
    }
    if (lead >= 0xF0 && lead <= 0xF4) {
        return 4;
    }
    return 0;
}

}  // namespace

void DecodeUtf8(std::string_view bytes, DecodedText& out) {
    out.codepoints.clear();
    out.offsets.clear();
    out.codepoints.reserve(bytes.size());
    out.offsets.reserve(bytes.size() + 1);
    std::size_t i = 0;
    while (i < bytes.size()) {
        const auto lead = static_cast<unsigned char>(bytes[i]);
        const int length = SequenceLength(lead);
        char32_t cp = kReplacement;
        // Stays 1 unless the whole sequence proves valid, so decoding resumes at the very next
        // byte. E2 82 41 gives U+FFFD, U+FFFD and then "A".
        int used = 1;
        if (length == 1) {
            cp = lead;
        } else if (length > 1 && i + length <= bytes.size()) {
            // The mask keeps the lead's payload bits: 0x1F, 0x0F or 0x07 for lengths 2, 3 and 4.
            // E2 82 AC builds up as 0x2, 0x82, 0x20AC.
            char32_t value = lead & (0x7F >> length);
            bool valid = true;
            for (int k = 1; k < length; ++k) {
                const auto next = static_cast<unsigned char>(bytes[i + k]);
                if ((next & 0xC0) != 0x80) {
                    valid = false;
                    break;
                }
                value = (value << 6) | (next & 0x3F);
            }
            // Overlong forms, surrogates and values past U+10FFFF are invalid.
            static constexpr char32_t kMinimum[] = {0, 0, 0x80, 0x800, 0x10000};
            if (valid && value >= kMinimum[length] && value <= 0x10FFFF &&
                (value < 0xD800 || value > 0xDFFF)) {
                cp = value;
                used = length;
            }
        }
        out.codepoints.push_back(cp);
        out.offsets.push_back(static_cast<std::uint32_t>(i));
        i += used;
    }
    // With this final entry, code point k covers the bytes from offsets[k] to offsets[k + 1], even
    // for the last one.
    out.offsets.push_back(static_cast<std::uint32_t>(bytes.size()));
}

void AppendUtf8(std::string& out, std::uint32_t code) {
    if (code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
        code = kReplacement;
    }
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        // Each following byte carries six bits and the lead the rest: 0x20AC becomes E2 82 AC.
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

}  // namespace orv::engine::text
