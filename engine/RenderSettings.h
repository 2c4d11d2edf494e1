#pragma once
// Scene-wide render state: fog, ambient light, reflections and the sky.
// Parts set it and read it back; of the built-in programs the lit scene
// program ("Scene/Lightmapped") shades with it, the unlit ones do not.
// Class-wide, main thread only.

#include "engine/Object.h"
#include "engine/math/Color.h"

namespace orv::engine {

enum class AmbientMode { Skybox = 0, Trilight = 1, Flat = 3, Custom = 4 };
enum class FogMode { Linear = 1, Exponential = 2, ExponentialSquared = 3 };
enum class DefaultReflectionMode { Skybox = 0, Custom = 1 };

const char* AmbientModeName(AmbientMode mode);
const char* FogModeName(FogMode mode);

class RenderSettings {
public:
    static bool fog;
    static FogMode fogMode;
    static Color fogColor;
    static float fogDensity;
    static float fogStartDistance;
    static float fogEndDistance;

    static AmbientMode ambientMode;
    static Color ambientSkyColor;
    static Color ambientEquatorColor;
    static Color ambientGroundColor;
    static float ambientIntensity;
    // The flat ambient colour: another name for the sky colour.
    static Color ambientLight() { return ambientSkyColor; }
    static void SetAmbientLight(const Color& color) { ambientSkyColor = color; }

    static DefaultReflectionMode defaultReflectionMode;
    // The cube or texture used when the mode is Custom.
    static Ref<Object> customReflection;
    static float reflectionIntensity;
    static int reflectionBounces;
    // The sky's material (a Material), or null.
    static Ref<Object> skybox;

    // Back to the defaults of a new scene.
    static void Reset();
};

}  // namespace orv::engine
