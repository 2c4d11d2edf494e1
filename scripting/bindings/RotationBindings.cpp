/*
 * Exposes Rotation to scripts with its axis as a plain integer, and publishes names for the axis
 * numbers as an enum.
 */
#include "effects/Rotation.h"
#include "scripting/bindings/Bindings.h"

namespace orv {

void BindRotation(bind::Registry& registry) {
    using R = Rotation;
    registry.Class<R>("Rotation", "Spins its object in its own space.")
        .Property(
            "axis", [](const R& r) { return static_cast<int>(r.axis); },
            [](R& r, int value) { r.axis = static_cast<R::RotationAxis>(value); },
            "Rotation.RotationAxis: All, Y, X or Z (others spin nothing).")
        .Property("speedRot", &R::speedRot, "Degrees per second (10).");
    // These numbers are written out by hand and must match RotationAxis: a script passing X sends
    // 2, which the axis setter casts back.
    registry.Enum("Rotation.RotationAxis", "The axis a Rotation spins about.")
        .Value("All", 0)
        .Value("Y", 1)
        .Value("X", 2)
        .Value("Z", 3);
}

}  // namespace orv
