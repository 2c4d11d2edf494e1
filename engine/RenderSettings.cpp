/*
 * Holds the render state as static fields and gives them their starting values through Reset,
 * which runs once during static initialisation and again whenever a caller wants the defaults
 * back. The two name functions turn mode values into text.
 */
#include "engine/RenderSettings.h"

namespace orv::engine {

bool RenderSettings::fog;
FogMode RenderSettings::fogMode;
Color RenderSettings::fogColor;
float RenderSettings::fogDensity;
float RenderSettings::fogStartDistance;
float RenderSettings::fogEndDistance;
AmbientMode RenderSettings::ambientMode;
Color RenderSettings::ambientSkyColor;
Color RenderSettings::ambientEquatorColor;
Color RenderSettings::ambientGroundColor;
float RenderSettings::ambientIntensity;
DefaultReflectionMode RenderSettings::defaultReflectionMode;
Ref<Object> RenderSettings::customReflection;
float RenderSettings::reflectionIntensity;
int RenderSettings::reflectionBounces;
Ref<Object> RenderSettings::skybox;

namespace {
// Must stay below the field definitions: initialisers in one file run in order, so a field
// constructor that ran later would undo Reset's values. Static initialisers of other files may run
// before it.
const bool kInitialised = (RenderSettings::Reset(), true);
}  // namespace

void RenderSettings::Reset() {
    fog = false;
    fogMode = FogMode::ExponentialSquared;
    fogColor = Color(0.5f, 0.5f, 0.5f, 1.0f);
    fogDensity = 0.01f;
    fogStartDistance = 0.0f;
    fogEndDistance = 300.0f;
    ambientMode = AmbientMode::Skybox;
    ambientSkyColor = Color(0.212f, 0.227f, 0.259f, 1.0f);
    ambientEquatorColor = Color(0.114f, 0.125f, 0.133f, 1.0f);
    ambientGroundColor = Color(0.047f, 0.043f, 0.035f, 1.0f);
    ambientIntensity = 1.0f;
    defaultReflectionMode = DefaultReflectionMode::Skybox;
    // Only lets go of the handle; the object itself stays with its owner.
    customReflection.Reset();
    reflectionIntensity = 1.0f;
    reflectionBounces = 1;
    skybox.Reset();
}

const char* AmbientModeName(AmbientMode mode) {
    switch (mode) {
        case AmbientMode::Skybox:
            return "Skybox";
        case AmbientMode::Trilight:
            return "Trilight";
        case AmbientMode::Flat:
            return "Flat";
        case AmbientMode::Custom:
            return "Custom";
    }
    return "Skybox";
}

const char* FogModeName(FogMode mode) {
    switch (mode) {
        case FogMode::Linear:
            return "Linear";
        case FogMode::Exponential:
            return "Exponential";
        case FogMode::ExponentialSquared:
            return "ExponentialSquared";
    }
    // Reached for a value the enum does not name, such as 0, since FogMode starts at 1.
    return "Linear";
}

}  // namespace orv::engine
