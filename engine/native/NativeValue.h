#pragma once
// The values that cross the native bridge: arguments of activity methods and
// their results. A secret (a password) is passed to the activity in the clear
// but marked, so that whoever records or prints calls masks it.

#include <string>
#include <type_traits>
#include <variant>

#include "engine/Bytes.h"

namespace orv::engine {

struct NativeSecret {
    std::string text;
    bool operator==(const NativeSecret&) const = default;
};

// std::monostate is "no value": a void method's result, or a method the
// activity does not know.
using NativeValue =
    std::variant<std::monostate, bool, int, float, double, std::string, NativeSecret, Bytes>;

// What a recorder writes in place of a secret.
inline constexpr const char* kMaskedSecret = "***";

// The value as T: numbers convert between each other, a secret reads as its
// text, no value reads as T's default. A value of another kind reads as the
// default too, with an error on the console naming the method.
template <class T>
T NativeValueAs(const NativeValue& value, const std::string& method);
template <>
bool NativeValueAs<bool>(const NativeValue& value, const std::string& method);
template <>
int NativeValueAs<int>(const NativeValue& value, const std::string& method);
template <>
float NativeValueAs<float>(const NativeValue& value, const std::string& method);
template <>
double NativeValueAs<double>(const NativeValue& value, const std::string& method);
template <>
std::string NativeValueAs<std::string>(const NativeValue& value, const std::string& method);
template <>
Bytes NativeValueAs<Bytes>(const NativeValue& value, const std::string& method);

// Readable text of a value for diagnostics: secrets masked, bytes by count.
std::string NativeValueText(const NativeValue& value);

// Argument conversion for typed calls: text literals become strings.
inline NativeValue ToNativeValue(const char* text) {
    return std::string(text);
}
template <class T>
NativeValue ToNativeValue(T&& value) {
    return NativeValue(std::forward<T>(value));
}

}  // namespace orv::engine
