/*
 * Converts between JSON text and nodes, leaving the nesting limit to the bounded parser.
 */
#include "util/JsonUtils.h"

#include "engine/json/JsonParse.h"

namespace orv {

std::optional<nlohmann::json> JsonUtils::Decode(std::string_view str, std::string* error) {
    std::string reason;
    auto node = engine::json::ParseBounded(str, reason, kMaxDepth);
    // On success the caller's error string is left untouched, so it may hold older text.
    if (!node && error) {
        *error = std::move(reason);
    }
    return node;
}

std::string JsonUtils::Encode(const nlohmann::json& jsonNode) {
    return jsonNode.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace orv
