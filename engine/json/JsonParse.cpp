/*
 * Parses JSON text behind a depth check and converts JSON numbers behind range checks.
 * ParseBounded has NestingWithin scan the raw text first and passes it to nlohmann/json only when
 * the bound holds; the library's exceptions end there as a message and an empty optional.
 * FiniteFloat, Integer and Int32 also answer a wrong type or an out-of-range value with an empty
 * optional.
 */
#include "engine/json/JsonParse.h"

#include <cmath>
#include <limits>

namespace orv::engine::json {

// A single loop without recursion, so the scan itself is not at risk from deep text. Both bracket
// kinds share one counter: "[{}]" reaches depth 2, which passes a limit of 2 and fails a limit of
// 1.
bool NestingWithin(std::string_view text, std::size_t limit) {
    std::size_t depth = 0;
    bool inString = false;
    bool escaped = false;
    for (char c : text) {
        if (inString) {
            if (escaped) {
                // The character after a backslash is passed over whatever it is, so an escaped
                // quote does not end the string.
                escaped = false;
            } else if (c == '\\') {
                escaped = true;
            } else if (c == '"') {
                inString = false;
            }
            continue;
        }
        switch (c) {
            case '"':
                inString = true;
                break;
            case '[':
            case '{':
                if (++depth > limit) {
                    return false;
                }
                break;
            case ']':
            case '}':
                // A stray closer is ignored here and left to the parser. Without the test the
                // unsigned depth would wrap, and later openers would count too low.
                if (depth > 0) {
                    --depth;
                }
                break;
            default:
                break;
        }
    }
    return true;
}

template <class Json>
std::optional<Json> ParseBounded(std::string_view text, std::string& error, std::size_t maxDepth) {
    if (!NestingWithin(text, maxDepth)) {
        error = "nested deeper than " + std::to_string(maxDepth) + " levels";
        return std::nullopt;
    }
    try {
        return Json::parse(text);
    } catch (const typename Json::parse_error& e) {
        error = "malformed JSON at byte " + std::to_string(e.byte) + ": " + e.what();
    } catch (const typename Json::out_of_range& e) {
        error = std::string("number out of range: ") + e.what();
    } catch (const typename Json::exception& e) {
        // The base class of the two caught above, so this handler must stay last.
        error = e.what();
    }
    return std::nullopt;
}

// The template's body is visible only in this .cpp file, so another JSON type needs its own
// instantiation here to link.
template std::optional<nlohmann::json> ParseBounded<nlohmann::json>(std::string_view, std::string&,
                                                                    std::size_t);
template std::optional<nlohmann::ordered_json> ParseBounded<nlohmann::ordered_json>(
    std::string_view, std::string&, std::size_t);

std::optional<float> FiniteFloat(const nlohmann::json& value) {
    if (!value.is_number()) {
        return std::nullopt;
    }
    const double number = value.get<double>();
    // Checked while still a double: 1e39 is finite there but beyond the largest float, about
    // 3.4e38.
    if (!std::isfinite(number) || std::fabs(number) > std::numeric_limits<float>::max()) {
        return std::nullopt;
    }
    return static_cast<float>(number);
}

namespace {

template <class Json>
std::optional<long long> IntegerOf(const Json& value) {
    // Unsigned goes first because is_number_integer is true for unsigned values as well;
    // 9223372036854775808 would otherwise skip the range check.
    if (value.is_number_unsigned()) {
        const auto number = value.template get<unsigned long long>();
        if (number > static_cast<unsigned long long>(std::numeric_limits<long long>::max())) {
            return std::nullopt;
        }
        return static_cast<long long>(number);
    }
    if (value.is_number_integer()) {
        return value.template get<long long>();
    }
    // A floating-point value is refused even when whole, such as 1.0.
    return std::nullopt;
}

}  // namespace

std::optional<long long> Integer(const nlohmann::json& value) {
    return IntegerOf(value);
}
std::optional<long long> Integer(const nlohmann::ordered_json& value) {
    return IntegerOf(value);
}

std::optional<int> Int32(const nlohmann::json& value) {
    auto number = IntegerOf(value);
    if (!number || *number < std::numeric_limits<int>::min() ||
        *number > std::numeric_limits<int>::max()) {
        return std::nullopt;
    }
    return static_cast<int>(*number);
}

}  // namespace orv::engine::json
