/*
 * Converts between raw bytes and the 0-packed form, one 8-byte word at a time. Pack picks for each
 * word between a bitmap with the non-zero bytes and a raw run, and Unpack reverses both under the
 * kMaxSize cap. The zero padding Pack adds is not removed again, so a round trip can return a
 * longer string.
 */
#include "scripting/modules/sproto/Pack.h"

#include <cstdint>

namespace orv::sproto {

namespace {

int NonZero(const uint8_t* word) {
    int n = 0;
    for (int i = 0; i < 8; ++i) {
        n += word[i] != 0;
    }
    return n;
}

}  // namespace

std::string Pack(std::string_view bytes) {
    std::string padded(bytes);
    // Rounds up to whole words: 5 bytes become 8, 13 become 16, and 0 stays 0.
    padded.resize((bytes.size() + 7) / 8 * 8, '\0');
    const auto* in = reinterpret_cast<const uint8_t*>(padded.data());
    std::size_t words = padded.size() / 8;
    std::string out;
    out.reserve(padded.size() + padded.size() / 8 + 2);
    std::size_t runCount = 0;  // index of the FF run's count byte, when in a run
    int runWords = 0;
    for (std::size_t w = 0; w < words; ++w) {
        const uint8_t* word = in + w * 8;
        int n = NonZero(word);
        if (runWords > 0) {
            // Words with 6 or 7 non-zero bytes may extend a run but not start one.
            if (n >= 6 && runWords < 256) {
                out.append(reinterpret_cast<const char*>(word), 8);
                // The byte holds the words after the first: the second word stores 1, the 256th
                // stores 255, the most it can hold.
                out[runCount] = static_cast<char>(runWords++);
                continue;
            }
            runWords = 0;
        }
        if (n == 8) {
            out.push_back(static_cast<char>(0xFF));
            runCount = out.size();
            out.push_back('\0');
            out.append(reinterpret_cast<const char*>(word), 8);
            runWords = 1;
            continue;
        }
        // Bit i marks byte i, so 00 05 00 00 07 00 00 00 packs to 12 05 07 in hex.
        uint8_t tag = 0;
        std::size_t tagAt = out.size();
        out.push_back('\0');
        for (int i = 0; i < 8; ++i) {
            if (word[i] != 0) {
                tag |= static_cast<uint8_t>(1u << i);
                out.push_back(static_cast<char>(word[i]));
            }
        }
        out[tagAt] = static_cast<char>(tag);
    }
    return out;
}

std::optional<std::string> Unpack(std::string_view packed) {
    const auto* p = reinterpret_cast<const uint8_t*>(packed.data());
    const uint8_t* end = p + packed.size();
    std::string out;
    while (p < end) {
        uint8_t tag = *p++;
        if (tag == 0xFF) {
            if (p >= end) {
                return std::nullopt;
            }
            // A count byte of 0 means one word, 255 means 256 words or 2048 bytes.
            std::size_t count = (static_cast<std::size_t>(*p++) + 1) * 8;
            if (static_cast<std::size_t>(end - p) < count || out.size() + count > kMaxSize) {
                return std::nullopt;
            }
            out.append(reinterpret_cast<const char*>(p), count);
            p += count;
            continue;
        }
        if (out.size() + 8 > kMaxSize) {
            return std::nullopt;
        }
        for (int i = 0; i < 8; ++i) {
            if (tag & (1u << i)) {
                if (p >= end) {
                    return std::nullopt;
                }
                out.push_back(static_cast<char>(*p++));
            } else {
                out.push_back('\0');
            }
        }
    }
    return out;
}

}  // namespace orv::sproto
