#pragma once
// JSON text to the JSON reader's node tree (nlohmann::json) and back. Text
// from outside is read with a bound on nesting, so no document can exhaust
// the stack of whoever walks the tree afterwards.

#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

namespace orv {

class JsonUtils {
public:
    // Arrays and objects nested deeper than this are refused.
    static constexpr int kMaxDepth = 256;

    // The node tree of str; nothing, with the reason in error when given,
    // for text that is not one JSON value or nests too deep.
    static std::optional<nlohmann::json> Decode(std::string_view str, std::string* error = nullptr);
    // Compact JSON text. Bytes of strings that are not UTF-8 are written as
    // U+FFFD, so the text is always valid JSON.
    static std::string Encode(const nlohmann::json& jsonNode);
};

}  // namespace orv
