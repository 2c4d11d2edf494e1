/*
 * Compares version strings, makes MD5 text, reads the clock and converts UTF-8 text. Version
 * strings are first split into lists of numbers, and the comparison works on those lists alone.
 * The clock functions without an argument pass the current system time to the overload of the same
 * name, which does the conversion, so a fixed time can be converted the same way. Nothing is kept
 * between calls, so they can come in any order.
 */
#include "platform/OrvUtils.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <string_view>
#include <vector>

#include "download/Md5.h"
#include "platform/sdk/UriEscape.h"

namespace orv {

namespace {

// Yields one number per dot-separated part, so the list is never empty: "" gives {0} and "1..2"
// gives {1, 0, 2}.
std::vector<std::int32_t> VersionParts(std::string_view version) {
    std::vector<std::int32_t> parts;
    std::size_t start = 0;
    while (true) {
        std::size_t dot = version.find('.', start);
        std::string_view text =
            version.substr(start, dot == std::string_view::npos ? dot : dot - start);
        std::int32_t value = 0;
        auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
        // from_chars stops at the first character it can't use, so "3b" would pass as 3 without
        // the check on the end. A value too large for 32 bits also ends up as 0.
        if (error != std::errc() || end != text.data() + text.size()) {
            value = 0;
        }
        parts.push_back(value);
        if (dot == std::string_view::npos) {
            return parts;
        }
        start = dot + 1;
    }
}

}  // namespace

int OrvUtils::CompVersion(const std::string& versionA, const std::string& versionB) {
    auto a = VersionParts(versionA);
    auto b = VersionParts(versionB);
    const std::size_t count = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < count; ++i) {
        if (a[i] != b[i]) {
            return a[i] < b[i] ? -1 : 1;
        }
    }
    // Missing parts don't count as zeros: "1.2" against "1.2.0" gives -1.
    if (a.size() == b.size()) {
        return 0;
    }
    return a.size() < b.size() ? -1 : 1;
}

std::string OrvUtils::CalcMD5(std::span<const std::uint8_t> data) {
    return Md5Hex(data.data(), data.size());
}

std::string OrvUtils::GetMd5Hash(const std::string& input) {
    return Md5Hex(reinterpret_cast<const std::uint8_t*>(input.data()), input.size());
}

std::int32_t OrvUtils::TimeStamp() {
    return TimeStamp(std::chrono::system_clock::now());
}

std::int32_t OrvUtils::TimeStamp(std::chrono::system_clock::time_point now) {
    const std::chrono::duration<double> seconds = now.time_since_epoch();
    // The default rounding mode rounds halves to even.
    return static_cast<std::int32_t>(std::nearbyint(seconds.count()));
}

std::string OrvUtils::GetNowTicks() {
    return GetNowTicks(std::chrono::system_clock::now());
}

std::string OrvUtils::GetNowTicks(std::chrono::system_clock::time_point now) {
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch());
    return std::to_string(ms.count());
}

std::string OrvUtils::EscapeDataString(const std::string& s) {
    return EscapeUriDataString(s);
}

engine::Bytes OrvUtils::Str2Byte(const std::string& str) {
    engine::Bytes out;
    // The input size is an upper bound, since a character never yields more than one byte.
    out.reserve(str.size());
    for (std::size_t i = 0; i < str.size();) {
        const auto c = static_cast<unsigned char>(str[i]);
        if (c < 0x80) {
            out.push_back(c);
            ++i;
            continue;
        }
        // One '?' per character: skip the continuation bytes of a well-formed
        // sequence; an ill-formed byte counts as a character of its own.
        const std::size_t length = c >= 0xF0 && c <= 0xF4   ? 4
                                   : c >= 0xE0 && c <= 0xEF ? 3
                                   : c >= 0xC2 && c <= 0xDF ? 2
                                                            : 1;
        std::size_t next = i + 1;
        while (next < i + length && next < str.size() &&
               (static_cast<unsigned char>(str[next]) & 0xC0) == 0x80) {
            ++next;
        }
        out.push_back('?');
        // A complete sequence is skipped whole, so E4 BD A0 gives one '?'. If the text ends after
        // E4 BD, only E4 is consumed and BD is handled on the next pass, giving two.
        i = next == i + length ? next : i + 1;
    }
    return out;
}

}  // namespace orv
