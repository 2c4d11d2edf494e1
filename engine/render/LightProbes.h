#pragma once
// Baked light probes: points in the world, each with the light arriving
// there as second-order spherical harmonics (nine RGB coefficients). A
// renderer without a lightmap that blends probes is lit by the probe
// nearest its bounds' centre, evaluated for the up direction.
//
// Document (".probes"): {"positions": [[x, y, z], ...],
//                        "coefficients": [[27 numbers], ...]}
// one coefficient row per position: the nine terms in the usual real basis
// order (L00, L1-1, L10, L11, L2-2, L2-1, L20, L21, L22), each as r, g, b.
// Main thread only, except Decode.

#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Object.h"
#include "engine/math/Color.h"
#include "engine/math/Vector3.h"

namespace orv::engine {

// Nine RGB coefficients.
using SphericalHarmonicsL2 = std::array<float, 27>;

class LightProbes final : public Object {
    ORV_TYPE(LightProbes, Object)
public:
    // Larger documents are refused.
    static constexpr std::size_t kMaxProbes = 65536;

    // Null with the reason in `error`. Thread-safe.
    static std::shared_ptr<LightProbes> Decode(std::string_view json, std::string& error);

    std::vector<Vector3> positions;
    std::vector<SphericalHarmonicsL2> bakedProbes;

    int count() const { return static_cast<int>(std::min(positions.size(), bakedProbes.size())); }
    // The probe nearest `point`, or -1 when there is none.
    int Nearest(const Vector3& point) const;
    // The light of probe `index` from `direction` (a unit vector); black for
    // a bad index.
    Color Evaluate(int index, const Vector3& direction) const;
};

}  // namespace orv::engine
