#pragma once
// Composite formatting with numbered holes ("{0} of {1}"), the form in which
// the framework's log texts and path formats are written. "{{" and "}}" are
// literal braces; a hole without an argument is kept as written.

#include <concepts>
#include <string>
#include <string_view>
#include <type_traits>

namespace orv {

// The text of one argument: bools read "True"/"False", floating point values
// use the shortest form that reads back the same value.
std::string ToText(bool value);
std::string ToText(double value);
std::string ToText(float value);
std::string ToText(long long value);
std::string ToText(unsigned long long value);
inline std::string ToText(std::string_view value) { return std::string(value); }
inline std::string ToText(const std::string& value) { return value; }
inline std::string ToText(const char* value) { return value ? value : ""; }
inline std::string ToText(char value) { return std::string(1, value); }
template <std::integral T>
    requires(!std::same_as<T, bool> && !std::same_as<T, char>)
std::string ToText(T value) {
    if constexpr (std::is_signed_v<T>) {
        return ToText(static_cast<long long>(value));
    } else {
        return ToText(static_cast<unsigned long long>(value));
    }
}
template <class T>
    requires requires(const T& v) {
        { v.ToString() } -> std::convertible_to<std::string>;
    }
std::string ToText(const T& value) {
    return value.ToString();
}

std::string FormatTexts(std::string_view format, const std::string* args, std::size_t count);

template <class... Args>
std::string Format(std::string_view format, const Args&... args) {
    if constexpr (sizeof...(Args) == 0) {
        return FormatTexts(format, nullptr, 0);
    } else {
        const std::string texts[] = {ToText(args)...};
        return FormatTexts(format, texts, sizeof...(Args));
    }
}

}  // namespace orv
