/*
 * Converts bridge values to the type a caller asks for and to text for diagnostics. The numeric
 * conversions share AsNumber, while strings and byte arrays accept only their own kinds. An absent
 * value quietly gives the default, and a value of the wrong kind also logs the method's name.
 */
#include "engine/native/NativeValue.h"

#include "engine/Console.h"
#include "engine/Format.h"

namespace orv::engine {

namespace {

void ReportMismatch(const std::string& method, const char* wanted) {
    Console::LogError(Format("NativeBridge: {0} answered a value that is not {1}", method, wanted));
}

template <class T>
T AsNumber(const NativeValue& value, const std::string& method, const char* wanted) {
    // No value is a normal answer, for example from a method the activity does not know, so it is
    // not reported.
    if (std::holds_alternative<std::monostate>(value)) {
        return T{};
    }
    if (auto* b = std::get_if<bool>(&value)) {
        // A bool counts as 1 or 0, so true reads as 1.0 for a double.
        return static_cast<T>(*b ? 1 : 0);
    }
    if (auto* i = std::get_if<int>(&value)) {
        return static_cast<T>(*i);
    }
    if (auto* f = std::get_if<float>(&value)) {
        return static_cast<T>(*f);
    }
    if (auto* d = std::get_if<double>(&value)) {
        return static_cast<T>(*d);
    }
    // Only strings, secrets and byte arrays get this far; text is not parsed, so "5" read as an
    // int logs an error and gives 0.
    ReportMismatch(method, wanted);
    return T{};
}

}  // namespace

template <>
bool NativeValueAs<bool>(const NativeValue& value, const std::string& method) {
    // The value passes through int first, so 2.5 becomes 2 and reads true, while 0.5 becomes 0 and
    // reads false.
    return AsNumber<int>(value, method, "a bool") != 0;
}
template <>
int NativeValueAs<int>(const NativeValue& value, const std::string& method) {
    return AsNumber<int>(value, method, "an int");
}
template <>
float NativeValueAs<float>(const NativeValue& value, const std::string& method) {
    return AsNumber<float>(value, method, "a float");
}
template <>
double NativeValueAs<double>(const NativeValue& value, const std::string& method) {
    return AsNumber<double>(value, method, "a double");
}
template <>
std::string NativeValueAs<std::string>(const NativeValue& value, const std::string& method) {
    if (auto* s = std::get_if<std::string>(&value)) {
        return *s;
    }
    if (auto* secret = std::get_if<NativeSecret>(&value)) {
        // This gives the secret in the clear; text meant for logs has to come from
        // NativeValueText.
        return secret->text;
    }
    if (!std::holds_alternative<std::monostate>(value)) {
        ReportMismatch(method, "a string");
    }
    return {};
}
template <>
Bytes NativeValueAs<Bytes>(const NativeValue& value, const std::string& method) {
    if (auto* bytes = std::get_if<Bytes>(&value)) {
        return *bytes;
    }
    if (!std::holds_alternative<std::monostate>(value)) {
        ReportMismatch(method, "a byte array");
    }
    return {};
}

std::string NativeValueText(const NativeValue& value) {
    struct Visitor {
        std::string operator()(std::monostate) const { return "null"; }
        std::string operator()(bool b) const { return b ? "True" : "False"; }
        std::string operator()(int i) const { return std::to_string(i); }
        std::string operator()(float f) const { return Format("{0}", f); }
        std::string operator()(double d) const { return Format("{0}", d); }
        // The quotes tell the string "1" from the number 1 in a printed call.
        std::string operator()(const std::string& s) const { return '"' + s + '"'; }
        std::string operator()(const NativeSecret&) const { return kMaskedSecret; }
        std::string operator()(const Bytes& b) const {
            return "byte[" + std::to_string(b.size()) + "]";
        }
    };
    return std::visit(Visitor{}, value);
}

}  // namespace orv::engine
