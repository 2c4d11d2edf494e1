#pragma once
// Reading engine values out of asset documents. Internal to the asset
// decoders (.cpp files only: it pulls in nlohmann/json). Every reader
// refuses a value of the wrong shape with a message instead of throwing.

#include <nlohmann/json.hpp>

#include <optional>
#include <string>

#include "engine/assets/AssetReference.h"
#include "engine/json/JsonParse.h"
#include "engine/math/Color.h"
#include "engine/math/Vector4.h"

namespace orv::engine::json {

// Parses without exceptions, depth bounded; nothing with the reason in
// `error`.
inline std::optional<nlohmann::json> Parse(std::string_view text, std::string& error) {
    return ParseBounded(text, error);
}

// An optional member that must be an object (or an array): `out` is the
// member, an empty one when absent; false with a message when it has
// another shape.
inline bool Section(const nlohmann::json& doc, const char* key, bool array, nlohmann::json& out,
                    std::string& error) {
    auto it = doc.find(key);
    if (it == doc.end()) {
        out = array ? nlohmann::json::array() : nlohmann::json::object();
        return true;
    }
    if (array ? !it->is_array() : !it->is_object()) {
        error = std::string("\"") + key + (array ? "\" is not an array" : "\" is not an object");
        return false;
    }
    out = *it;
    return true;
}

inline std::optional<float> Number(const nlohmann::json& value) {
    return FiniteFloat(value);
}

// An array of 2 to 4 numbers; missing components are 0 (w of a colour: 1).
inline std::optional<Vector4> Vector(const nlohmann::json& value, float defaultW = 0.0f) {
    if (!value.is_array() || value.size() < 2 || value.size() > 4) {
        return std::nullopt;
    }
    float parts[4] = {0.0f, 0.0f, 0.0f, defaultW};
    for (std::size_t i = 0; i < value.size(); ++i) {
        auto part = FiniteFloat(value[i]);
        if (!part) {
            return std::nullopt;
        }
        parts[i] = *part;
    }
    return Vector4(parts[0], parts[1], parts[2], parts[3]);
}

inline std::optional<Color> ColorValue(const nlohmann::json& value) {
    auto v = Vector(value, 1.0f);
    if (!v || value.size() < 3) {
        return std::nullopt;
    }
    return Color(*v);
}

// {"bundle": b, "asset": a} or {"resource": path}.
inline std::optional<AssetReference> Reference(const nlohmann::json& value) {
    if (!value.is_object()) {
        return std::nullopt;
    }
    AssetReference reference;
    auto text = [&](const char* key, std::string& out) {
        auto it = value.find(key);
        if (it != value.end() && it->is_string()) {
            out = it->get<std::string>();
        }
    };
    text("bundle", reference.bundle);
    text("asset", reference.asset);
    text("resource", reference.resource);
    if (reference.Empty()) {
        return std::nullopt;
    }
    return reference;
}

}  // namespace orv::engine::json
