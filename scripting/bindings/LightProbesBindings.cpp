/*
 * Lets scripts read baked light probes but not change them. A script usually asks Nearest for a
 * probe index and hands that index to Evaluate, so it has to expect -1 in between.
 */
#include "engine/render/LightProbes.h"
#include "scripting/bind/EngineValues.h"
#include "scripting/bindings/Bindings.h"

namespace orv {

void BindLightProbes(bind::Registry& registry) {
    using engine::LightProbes;
    // The positions reader returns by value, so what a script receives is a copy.
    registry.Class<LightProbes>("LightProbes", "Baked light probes: positions with their light.")
        .ReadOnly(
            "count", [](const LightProbes& p) { return p.count(); }, "The number of probes.")
        .ReadOnly(
            "positions", [](const LightProbes& p) { return p.positions; },
            "The probes' world positions.")
        .Method(
            "Nearest", [](const LightProbes& p, const engine::Vector3& v) { return p.Nearest(v); },
            "The index (from 0) of the probe nearest a point, or -1.")
        .Method(
            "Evaluate",
            [](const LightProbes& p, int index, const engine::Vector3& direction) {
                // Scripts may pass a direction of any length: (0, 0, 5) reaches Evaluate as (0, 0,
                // 1).
                return p.Evaluate(index, engine::Vector3::Normalize(direction));
            },
            "The light of probe index arriving from a direction.");
}

}  // namespace orv
