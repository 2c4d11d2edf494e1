#pragma once
// Network faults for development builds: what a bad mobile network does to a
// connection, made on purpose. Socket connections and HTTP requests run
// through the fault layer when their settings ask for a fault; with the
// default settings (all zero) nothing is added to their paths but one test
// of a null pointer. Builds made with ORV_NET_FAULTS off (shipping builds)
// leave the layer out: the settings can be set but are never applied.

#include <cstdint>
#include <string>

#ifndef ORV_NET_FAULTS
#define ORV_NET_FAULTS 1
#endif

namespace orv::engine {

struct NetFaults {
    // Added to each piece of incoming data (and before each write), plus a
    // random 0..JitterMs drawn each time; the order of the bytes is kept.
    int LatencyMs = 0;
    int JitterMs = 0;
    // Bytes per second in each direction; 0: no cap.
    std::int64_t BandwidthBytesPerSecond = 0;
    // The connection is cut (as by a reset) once this many bytes have come
    // in, or gone out; 0: never.
    std::int64_t DropAfterBytes = 0;
    // Once this many bytes have come in (or gone out), that direction stops
    // for StallMs, once.
    std::int64_t StallAfterBytes = 0;
    int StallMs = 0;
    // Incoming data is handed on in pieces of 1..SplitMaxBytes bytes, cut
    // at random places, and outgoing data is written so; 0: as it comes.
    int SplitMaxBytes = 0;
    // The random draws (jitter, cuts) repeat for the same seed.
    std::uint32_t Seed = 1;

    // Whether any fault is asked for (and the layer is built in).
    bool Active() const;

    // False in builds without the layer.
    static constexpr bool BuiltIn() {
#if ORV_NET_FAULTS
        return true;
#else
        return false;
#endif
    }

    // What connections connecting from now on, and requests sent from now
    // on, get (unless they have settings of their own). Main thread.
    static const NetFaults& Default();
    static void SetDefault(const NetFaults& faults);

    // The settings as a JSON object ("latency_ms", "jitter_ms",
    // "bandwidth_bytes_per_second", "drop_after_bytes", "stall_after_bytes",
    // "stall_ms", "split_max_bytes", "seed"), and back. Parse refuses
    // unknown keys, non-integers and negative or out-of-range values with
    // one reason in `error`, leaving `out` unchanged.
    static bool Parse(const std::string& text, NetFaults& out, std::string& error);
    std::string ToJson() const;

    bool operator==(const NetFaults&) const = default;
};

}  // namespace orv::engine
