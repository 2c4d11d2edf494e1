/*
 * Exposes the water's mirror effect to scripts. The settings are plain members, while the texture
 * and the per-camera reflection cameras can be looked up but not replaced. Both lookups can give
 * nil before a reflection has been made, so scripts must check the result.
 */
#include "engine/render/Camera.h"
#include "engine/render/RenderTexture.h"
#include "render/shadow/WaterReflection.h"
#include "scripting/bind/EngineValues.h"
#include "scripting/bindings/Bindings.h"

namespace orv {

void BindWaterReflection(bind::Registry& registry) {
    using render::WaterReflection;
    using Dir = WaterReflection::ReflDirection;
    // The values are cast from the C++ enum, so script numbers follow it if its order changes.
    registry.Enum("ReflDirection", "Which axis of the water's transform is its normal.")
        .Value("X", static_cast<int>(Dir::X))
        .Value("Y", static_cast<int>(Dir::Y))
        .Value("Z", static_cast<int>(Dir::Z));
    // textureSize is one side of a square, so doubling it from 256 to 512 means four times the
    // pixels. s_InsideWater is static: one flag for all water surfaces, not a state of the one at
    // hand.
    registry
        .Class<WaterReflection>("WaterReflection",
                                "A water surface that shows the mirrored world above it.")
        .Property("useReflection", &WaterReflection::useReflection,
                  "Renders reflections (off: the keyword USE_REFLECTION is switched off).")
        .Property("textureSize", &WaterReflection::textureSize,
                  "Side of the reflection texture in pixels.")
        .Property("clipPlaneOffset", &WaterReflection::clipPlaneOffset,
                  "Moves the mirror plane along its normal.")
        .Property("reflectLayers", &WaterReflection::reflectLayers,
                  "Layers the reflection shows (the water layer never).")
        .Property("reflectDir", &WaterReflection::reflectDir, "The normal axis (ReflDirection).")
        .ReadOnly("reflectionTexture", &WaterReflection::reflectionTexture,
                  "The reflection texture, or nil before the first reflection.")
        .Method("ReflectionCameraFor", &WaterReflection::ReflectionCameraFor,
                "The reflection camera made for a camera, or nil.")
        .StaticReadOnly("s_InsideWater", &WaterReflection::s_InsideWater,
                        "True while a reflection renders.");
}

}  // namespace orv
