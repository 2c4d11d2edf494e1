/*
 * Reads network fault settings from JSON, writes them back, and holds the default set for the
 * process. Parse is strict: an unknown key, a value that is not an integer or one out of range
 * rejects the whole text with a message. Active tells whether the settings would change any
 * traffic.
 */
#include "engine/net/NetFaults.h"

#include <limits>

#include <nlohmann/json.hpp>

#include "engine/json/JsonParse.h"

namespace orv::engine {

namespace {

NetFaults gDefault;

// Accepts only whole numbers from 0 to max. With a max of 600000, the values -1, 1.5, "5" and
// 600001 are all refused, and out keeps its value.
template <class T>
bool Read(const nlohmann::json& value, const char* key, T max, T& out, std::string& error) {
    bool inRange = false;
    // Unsigned values are tested first: one above the signed 64-bit maximum would turn negative if
    // read as signed.
    if (value.is_number_unsigned()) {
        inRange = value.get<std::uint64_t>() <= static_cast<std::uint64_t>(max);
    } else if (value.is_number_integer()) {
        const auto number = value.get<std::int64_t>();
        // The sign is checked before the cast, since -1 as unsigned would be a huge number.
        inRange =
            number >= 0 && static_cast<std::uint64_t>(number) <= static_cast<std::uint64_t>(max);
    }
    if (!inRange) {
        error = std::string("\"") + key + "\" must be an integer from 0 to " + std::to_string(max);
        return false;
    }
    out = static_cast<T>(value.get<std::uint64_t>());
    return true;
}

}  // namespace

bool NetFaults::Active() const {
    // When faults are not built in, this is settled at compile time and the answer is false
    // whatever the fields hold.
    if constexpr (!BuiltIn()) {
        return false;
    }
    // A stall needs both its byte position and its duration; either alone has no effect. The seed
    // is left out because it causes no fault by itself.
    return LatencyMs > 0 || JitterMs > 0 || BandwidthBytesPerSecond > 0 || DropAfterBytes > 0 ||
           (StallAfterBytes > 0 && StallMs > 0) || SplitMaxBytes > 0;
}

const NetFaults& NetFaults::Default() {
    return gDefault;
}

void NetFaults::SetDefault(const NetFaults& faults) {
    gDefault = faults;
}

bool NetFaults::Parse(const std::string& text, NetFaults& out, std::string& error) {
    auto parsed = json::ParseBounded<nlohmann::json>(text, error);
    if (!parsed) {
        return false;
    }
    if (!parsed->is_object()) {
        error = "network faults must be a JSON object";
        return false;
    }
    constexpr int kMaxMs = 10 * 60 * 1000;  // ten minutes
    constexpr std::int64_t kMaxBytes = std::numeric_limits<std::int64_t>::max();
    // Values collect in a fresh object, so a failure halfway leaves out untouched. On success a
    // key that is absent gets its default, not the value out held before.
    NetFaults faults;
    for (const auto& [key, value] : parsed->items()) {
        bool ok = false;
        if (key == "latency_ms") {
            ok = Read(value, "latency_ms", kMaxMs, faults.LatencyMs, error);
        } else if (key == "jitter_ms") {
            ok = Read(value, "jitter_ms", kMaxMs, faults.JitterMs, error);
        } else if (key == "bandwidth_bytes_per_second") {
            ok = Read(value, "bandwidth_bytes_per_second", kMaxBytes,
                      faults.BandwidthBytesPerSecond, error);
        } else if (key == "drop_after_bytes") {
            ok = Read(value, "drop_after_bytes", kMaxBytes, faults.DropAfterBytes, error);
        } else if (key == "stall_after_bytes") {
            ok = Read(value, "stall_after_bytes", kMaxBytes, faults.StallAfterBytes, error);
        } else if (key == "stall_ms") {
            ok = Read(value, "stall_ms", kMaxMs, faults.StallMs, error);
        } else if (key == "split_max_bytes") {
            ok = Read(value, "split_max_bytes", 1 << 20, faults.SplitMaxBytes, error);
        } else if (key == "seed") {
            ok = Read(value, "seed", std::numeric_limits<std::uint32_t>::max(), faults.Seed, error);
        } else {
            // ok stays false here, so a misspelled key fails the parse instead of being ignored.
            error = "unknown network fault \"" + key + "\"";
        }
        if (!ok) {
            return false;
        }
    }
    out = faults;
    return true;
}

std::string NetFaults::ToJson() const {
    // The ordered type keeps the keys in this sequence. They are the same names Parse accepts, so
    // a new setting has to be added in both places for its value to survive a round trip.
    nlohmann::ordered_json json{{"latency_ms", LatencyMs},
                                {"jitter_ms", JitterMs},
                                {"bandwidth_bytes_per_second", BandwidthBytesPerSecond},
                                {"drop_after_bytes", DropAfterBytes},
                                {"stall_after_bytes", StallAfterBytes},
                                {"stall_ms", StallMs},
                                {"split_max_bytes", SplitMaxBytes},
                                {"seed", Seed}};
    return json.dump();
}

}  // namespace orv::engine
