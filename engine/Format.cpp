/*
 * Turns values into text and puts them into numbered holes. The text is scanned once from left to
 * right, and inserted arguments are not scanned again, so braces inside an argument stay as they
 * are.
 */
#include "engine/Format.h"

#include <charconv>
#include <cmath>

namespace orv {

std::string ToText(bool value) { return value ? "True" : "False"; }

std::string ToText(double value) {
    // Handled apart because to_chars would spell these values "nan" and "inf".
    if (std::isnan(value)) {
        return "NaN";
    }
    if (std::isinf(value)) {
        return value > 0 ? "Infinity" : "-Infinity";
    }
    char buffer[64];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

// Converted as a float rather than widened: 0.1f gives "0.1", while the same value as a double
// would give "0.10000000149011612".
std::string ToText(float value) {
    if (std::isnan(value) || std::isinf(value)) {
        return ToText(static_cast<double>(value));
    }
    char buffer[64];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

std::string ToText(long long value) { return std::to_string(value); }
std::string ToText(unsigned long long value) { return std::to_string(value); }

std::string FormatTexts(std::string_view format, const std::string* args, std::size_t count) {
    std::string out;
    out.reserve(format.size() + 16 * count);
    for (std::size_t i = 0; i < format.size(); ++i) {
        char c = format[i];
        // Doubled braces are tested before holes, so "{{0}}" comes out as "{0}" and uses no
        // argument.
        if (c == '{' && i + 1 < format.size() && format[i + 1] == '{') {
            out += '{';
            ++i;
            continue;
        }
        if (c == '}' && i + 1 < format.size() && format[i + 1] == '}') {
            out += '}';
            ++i;
            continue;
        }
        if (c == '{') {
            std::size_t close = format.find('}', i);
            if (close != std::string_view::npos) {
                std::size_t index = 0;
                auto digits = format.substr(i + 1, close - i - 1);
                auto [ptr, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), index);
                // The whole text between the braces must be a number below count. Otherwise, as
                // with "{}" or "{0:x}", only the brace is copied and the scan goes on behind it.
                if (ec == std::errc() && ptr == digits.data() + digits.size() && !digits.empty() &&
                    index < count) {
                    out += args[index];
                    i = close;
                    continue;
                }
            }
        }
        out += c;
    }
    return out;
}

}  // namespace orv
