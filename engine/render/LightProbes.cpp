/*
 * Turns a JSON document into light probes and answers lighting queries on them. Decode fills two
 * parallel arrays, so one index names both a probe's position and its coefficients. A caller
 * passes the index from Nearest to Evaluate, which sums the coefficients for a direction.
 */
#include "engine/render/LightProbes.h"

#include <limits>

#include "engine/assets/JsonValues.h"

namespace orv::engine {

std::shared_ptr<LightProbes> LightProbes::Decode(std::string_view text, std::string& error) {
    auto doc = json::Parse(text, error);
    if (!doc) {
        return nullptr;
    }
    if (!doc->is_object()) {
        error = "a light probe document must be an object";
        return nullptr;
    }
    nlohmann::json positions;
    nlohmann::json coefficients;
    if (!json::Section(*doc, "positions", true, positions, error) ||
        !json::Section(*doc, "coefficients", true, coefficients, error)) {
        return nullptr;
    }
    // Equal lengths let the loop below index both arrays with the same i.
    if (positions.size() != coefficients.size()) {
        error = "\"positions\" and \"coefficients\" differ in length";
        return nullptr;
    }
    if (positions.size() > kMaxProbes) {
        error = "more than " + std::to_string(kMaxProbes) + " light probes";
        return nullptr;
    }
    auto probes = std::make_shared<LightProbes>();
    probes->positions.reserve(positions.size());
    probes->bakedProbes.reserve(positions.size());
    for (std::size_t i = 0; i < positions.size(); ++i) {
        auto position = json::Vector(positions[i]);
        if (!position || positions[i].size() != 3) {
            error = "light probe " + std::to_string(i) + ": a position is three numbers";
            return nullptr;
        }
        const nlohmann::json& row = coefficients[i];
        SphericalHarmonicsL2 sh{};
        bool ok = row.is_array() && row.size() == sh.size();
        // Stops at the first value that isn't a number; the probe is then refused and the partly
        // filled result dropped.
        for (std::size_t k = 0; ok && k < sh.size(); ++k) {
            auto value = json::Number(row[k]);
            ok = value.has_value();
            sh[k] = value.value_or(0.0f);
        }
        if (!ok) {
            error = "light probe " + std::to_string(i) + ": coefficients are 27 numbers";
            return nullptr;
        }
        probes->positions.emplace_back(position->x, position->y, position->z);
        probes->bakedProbes.push_back(sh);
    }
    return probes;
}

// Compares squared distances, which order the same without a square root. A tie keeps the lower
// index, and an empty set gives -1, which Evaluate answers with black.
int LightProbes::Nearest(const Vector3& point) const {
    int best = -1;
    float bestDistance = std::numeric_limits<float>::infinity();
    for (int i = 0; i < count(); ++i) {
        const float d = (positions[static_cast<std::size_t>(i)] - point).sqrMagnitude();
        if (d < bestDistance) {
            bestDistance = d;
            best = i;
        }
    }
    return best;
}

Color LightProbes::Evaluate(int index, const Vector3& n) const {
    if (index < 0 || index >= count()) {
        return Color(0, 0, 0, 1);
    }
    // The nine basis terms expect a unit-length n. For n = (0, 1, 0), terms 0, 1, 6 and 8 are
    // 0.282095, 0.488603, -0.315392 and -0.546274, and the rest are 0.
    const float basis[9] = {0.282095f,
                            0.488603f * n.y,
                            0.488603f * n.z,
                            0.488603f * n.x,
                            1.092548f * n.x * n.y,
                            1.092548f * n.y * n.z,
                            0.315392f * (3.0f * n.z * n.z - 1.0f),
                            1.092548f * n.x * n.z,
                            0.546274f * (n.x * n.x - n.y * n.y)};
    const SphericalHarmonicsL2& sh = bakedProbes[static_cast<std::size_t>(index)];
    float rgb[3] = {0, 0, 0};
    for (int term = 0; term < 9; ++term) {
        for (int c = 0; c < 3; ++c) {
            // Coefficients lie term by term with r, g, b together, so green of term 1 is sh[4].
            rgb[c] += sh[static_cast<std::size_t>(term * 3 + c)] * basis[term];
        }
    }
    // Some basis terms are negative, so a sum can fall below zero; it is clamped since light can't
    // be negative.
    return Color(std::max(rgb[0], 0.0f), std::max(rgb[1], 0.0f), std::max(rgb[2], 0.0f), 1.0f);
}

}  // namespace orv::engine
