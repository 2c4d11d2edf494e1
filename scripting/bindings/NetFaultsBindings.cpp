// The network fault layer of development builds, for scripts.

#include "engine/net/NetFaults.h"
#include "scripting/bindings/Bindings.h"
#include "scripting/bindings/NetFaultsShared.h"

namespace orv {

// NetFaults values cross as Lua tables through the Stack specialisation in NetFaultsShared.h, so
// that header has to stay included here.
void BindNetFaults(bind::Registry& registry) {
    using engine::NetFaults;
    // SetDefault receives a table read into a fresh NetFaults, so keys of an earlier table are not
    // merged in: {latency_ms = 200} followed by {jitter_ms = 5} passes on no latency of 200. Clear
    // uses the same setter with a default-made value.
    registry
        .StaticClass("NetFaults",
                     "Network faults made on purpose (development builds): latency_ms, jitter_ms, "
                     "bandwidth_bytes_per_second, drop_after_bytes, stall_after_bytes, stall_ms, "
                     "split_max_bytes, seed.")
        .Static(
            "SetDefault", [](const NetFaults& faults) { NetFaults::SetDefault(faults); },
            "Faults for connections connecting and requests sent from now on (a table).")
        .Static(
            "Default", [] { return NetFaults::Default(); }, "The faults new connections get.")
        .Static(
            "Clear", [] { NetFaults::SetDefault({}); }, "No faults from now on.")
        .Static(
            "BuiltIn", [] { return NetFaults::BuiltIn(); },
            "Whether this build applies faults at all.");
}

}  // namespace orv
