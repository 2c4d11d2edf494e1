#pragma once
// Scene-wide render state: fog and ambient light. The engine draws no pixels,
// so this is state that parts set and read back. Class-wide, main thread only.

#include "engine/math/Color.h"

namespace orv::engine {

enum class AmbientMode { Skybox = 0, Trilight = 1, Flat = 3, Custom = 4 };
enum class FogMode { Linear = 1, Exponential = 2, ExponentialSquared = 3 };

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

    // Back to the defaults of a new scene.
    static void Reset();
};

}  // namespace orv::engine
