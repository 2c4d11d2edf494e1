#pragma once
// The one way the framework parses JSON that comes from outside (packages,
// the data directory, servers, the native side). A document nested deeper
// than a bound is refused before parsing, so nothing that later walks it
// (copying, dumping, converting) can recurse without limit, and every kind
// of parse failure, numbers out of range among them, becomes one message.
// Internal to .cpp files: it pulls in nlohmann/json.

#include <nlohmann/json.hpp>

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace orv::engine::json {

// Deeper than any real document; shallow enough that a recursive walk of
// the result is safe on any thread's stack.
inline constexpr std::size_t kMaxDepth = 256;

// True when no array or object in the text is nested deeper than `limit`.
// Brackets inside strings do not count; the text need not be valid JSON.
bool NestingWithin(std::string_view text, std::size_t limit = kMaxDepth);

// The document, or nothing with the reason in `error` (no file name: the
// caller knows where the text came from).
template <class Json = nlohmann::json>
std::optional<Json> ParseBounded(std::string_view text, std::string& error,
                                 std::size_t maxDepth = kMaxDepth);

// A number as a finite float or integer in range; nothing otherwise (a
// double beyond the target's range must not be converted).
std::optional<float> FiniteFloat(const nlohmann::json& value);
std::optional<long long> Integer(const nlohmann::json& value);
std::optional<long long> Integer(const nlohmann::ordered_json& value);
std::optional<int> Int32(const nlohmann::json& value);

}  // namespace orv::engine::json
