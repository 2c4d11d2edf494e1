#include "util/JsonUtils.h"

#include <nlohmann/json.hpp>

namespace orv {

std::optional<nlohmann::json> JsonUtils::Decode(std::string_view str, std::string* error) {
    using Json = nlohmann::json;
    bool tooDeep = false;
    // The callback sees the depth before a container opens: 0 for the root.
    auto limitDepth = [&tooDeep](int depth, Json::parse_event_t event, Json&) {
        if ((event == Json::parse_event_t::object_start ||
             event == Json::parse_event_t::array_start) &&
            depth >= kMaxDepth) {
            tooDeep = true;
        }
        return !tooDeep;
    };
    auto fail = [error](std::string reason) -> std::optional<Json> {
        if (error) {
            *error = std::move(reason);
        }
        return std::nullopt;
    };
    try {
        Json value = Json::parse(str.begin(), str.end(), limitDepth, false);
        if (tooDeep) {
            return fail("JSON nests deeper than " + std::to_string(kMaxDepth) + " levels");
        }
        if (value.is_discarded()) {
            return fail("not a JSON value");
        }
        return value;
    } catch (const Json::exception& e) {
        return fail(e.what());
    }
}

std::string JsonUtils::Encode(const nlohmann::json& jsonNode) {
    return jsonNode.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace orv
