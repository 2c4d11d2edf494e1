/*
 * Exposes lights to scripts, together with the two enums their type and shadows properties use.
 * BindLight registers the enums and then the class, whose properties are mostly bound straight to
 * the light's members. Only enabled goes through accessor calls.
 */
#include "engine/render/Light.h"
#include "scripting/bind/EngineValues.h"
#include "scripting/bindings/Bindings.h"

namespace orv {

void BindLight(bind::Registry& registry) {
    using engine::Light;
    using engine::LightShadows;
    using engine::LightType;
    // The numbers are taken from the C++ enumerators, so the script constants follow if those are
    // renumbered. A new enumerator still needs its own Value entry here before scripts can name
    // it.
    registry.Enum("LightType", "Kinds of lights.")
        .Value("Spot", static_cast<int>(LightType::Spot))
        .Value("Directional", static_cast<int>(LightType::Directional))
        .Value("Point", static_cast<int>(LightType::Point))
        .Value("Area", static_cast<int>(LightType::Area));
    registry.Enum("LightShadows", "How a light casts shadows.")
        .Value("None", static_cast<int>(LightShadows::None))
        .Value("Hard", static_cast<int>(LightShadows::Hard))
        .Value("Soft", static_cast<int>(LightShadows::Soft));
    // Nothing here clamps what a script writes: a range such as 0..1 for shadowStrength is the
    // script's to keep.
    registry.Class<Light>("Light", "A light source.")
        .Property(
            "enabled", [](const Light& l) { return l.Enabled(); },
            [](Light& l, bool on) { l.SetEnabled(on); }, "Whether it lights.")
        .Property("type", &Light::type, "Its kind (LightType).")
        .Property("color", &Light::color, "Its colour.")
        .Property("intensity", &Light::intensity, "Its brightness.")
        .Property("bounceIntensity", &Light::bounceIntensity, "Brightness of bounced light.")
        .Property("range", &Light::range, "How far it reaches (point and spot lights).")
        .Property("spotAngle", &Light::spotAngle, "Cone angle in degrees (spot lights).")
        .Property("shadows", &Light::shadows, "How it casts shadows (LightShadows).")
        .Property("shadowStrength", &Light::shadowStrength, "Darkness of its shadows, 0..1.")
        .Property("shadowBias", &Light::shadowBias, "Depth bias of its shadows.")
        .Property("cullingMask", &Light::cullingMask, "The layers it lights, one bit each.");
}

}  // namespace orv
