/*
 * Lets scripts read and change the engine's quality settings. The plain settings are static
 * members, each exposed by a local macro as a getter and setter pair, while the quality level goes
 * through functions. The values belong to the whole process, so a change is not limited to the
 * script that makes it.
 */
#include "engine/render/QualitySettings.h"
#include "scripting/bind/EngineValues.h"
#include "scripting/bindings/Bindings.h"

namespace orv {

void BindQualitySettings(bind::Registry& registry) {
    using Q = engine::QualitySettings;
// Builds the script name from the member's own name, so the two cannot differ: lodBias becomes
// StaticProperty("lodBias", ...) reading and writing Q::lodBias. The text has no leading dot,
// which lets each use sit in the call chain as .ORV_STATIC_FIELD(...).
#define ORV_STATIC_FIELD(name, doc) \
    StaticProperty(                 \
        #name, [] { return Q::name; }, [](const decltype(Q::name)& v) { Q::name = v; }, doc)
    registry.StaticClass("QualitySettings", "Rendering and loading quality settings.")
        .ORV_STATIC_FIELD(shadowDistance, "How far shadows are drawn.")
        .ORV_STATIC_FIELD(pixelLightCount, "Lights drawn per pixel at most.")
        .ORV_STATIC_FIELD(asyncUploadTimeSlice, "Milliseconds per frame of texture uploads.")
        .ORV_STATIC_FIELD(asyncUploadBufferSize, "Megabytes of the upload buffer.")
        .ORV_STATIC_FIELD(antiAliasing, "Multisample count (0, 2, 4, 8).")
        .ORV_STATIC_FIELD(vSyncCount, "Vertical syncs per frame.")
        .ORV_STATIC_FIELD(lodBias, "Scales level-of-detail distances.")
        .ORV_STATIC_FIELD(masterTextureLimit, "Mip levels skipped on load.")
        .StaticReadOnly(
            "names", [] { return Q::names(); }, "The quality levels' names.")
        .Static(
            "GetQualityLevel", [] { return Q::GetQualityLevel(); }, "The current level.")
        .Static(
            "SetQualityLevel", [](int level) { Q::SetQualityLevel(level); },
            "Switches to a level (clamped to the names).");
#undef ORV_STATIC_FIELD
}

}  // namespace orv
