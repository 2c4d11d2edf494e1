#pragma once
// A light: its kind, colour, intensity, reach, spot angle, shadows and the
// layers it lights. Lighting code and scripts set and read it; the built-in
// unlit programs do not shade with it.

#include "engine/math/Color.h"
#include "engine/scene/Behaviour.h"

namespace orv::engine {

enum class LightType { Spot = 0, Directional = 1, Point = 2, Area = 3 };
enum class LightShadows { None = 0, Hard = 1, Soft = 2 };
enum class LightRenderMode { Auto = 0, ForcePixel = 1, ForceVertex = 2 };

class Light : public Behaviour {
    ORV_TYPE(Light, Behaviour)
public:
    LightType type = LightType::Point;
    Color color{1.0f, 1.0f, 1.0f, 1.0f};
    float intensity = 1.0f;
    float bounceIntensity = 1.0f;
    float range = 10.0f;
    // Degrees (spot lights).
    float spotAngle = 30.0f;
    LightShadows shadows = LightShadows::None;
    float shadowStrength = 1.0f;
    float shadowBias = 0.05f;
    LightRenderMode renderMode = LightRenderMode::Auto;
    int cullingMask = -1;
};

}  // namespace orv::engine
