/*
 * Exposes the scene's render settings to scripts as two enums and one static class. Most
 * properties come from a local macro that reads and writes a static member of RenderSettings
 * directly, so there is no instance and each write changes the one shared state. The ambientLight
 * property is the exception: it goes through a getter function and SetAmbientLight.
 */
#include "engine/RenderSettings.h"
#include "scripting/bind/EngineValues.h"
#include "scripting/bindings/Bindings.h"

namespace orv {

void BindRenderSettings(bind::Registry& registry) {
    using engine::AmbientMode;
    using engine::FogMode;
    using engine::RenderSettings;
    using R = RenderSettings;
    // Enum values are cast to int by hand because a scoped enum does not convert to int
    // implicitly.
    registry.Enum("FogMode", "How fog thickens with distance.")
        .Value("Linear", static_cast<int>(FogMode::Linear))
        .Value("Exponential", static_cast<int>(FogMode::Exponential))
        .Value("ExponentialSquared", static_cast<int>(FogMode::ExponentialSquared));
    registry.Enum("AmbientMode", "Where ambient light comes from.")
        .Value("Skybox", static_cast<int>(AmbientMode::Skybox))
        .Value("Trilight", static_cast<int>(AmbientMode::Trilight))
        .Value("Flat", static_cast<int>(AmbientMode::Flat))
        .Value("Custom", static_cast<int>(AmbientMode::Custom));
// Makes one property from a member name: fog becomes StaticProperty("fog", getter, setter, doc),
// so renaming the C++ member also renames it for scripts. The leading dot stays at the place of
// use, which keeps the chain readable. The getter returns a copy, and decltype gives the setter
// the member's exact type.
#define ORV_STATIC_FIELD(name, doc) \
    StaticProperty(                 \
        #name, [] { return R::name; }, [](const decltype(R::name)& v) { R::name = v; }, doc)
    registry.StaticClass("RenderSettings", "Scene-wide fog, ambient light and reflections.")
        .ORV_STATIC_FIELD(fog, "Whether fog is on.")
        .ORV_STATIC_FIELD(fogMode, "How fog thickens (FogMode).")
        .ORV_STATIC_FIELD(fogColor, "The fog's colour.")
        .ORV_STATIC_FIELD(fogDensity, "Density of exponential fog.")
        .ORV_STATIC_FIELD(fogStartDistance, "Where linear fog starts.")
        .ORV_STATIC_FIELD(fogEndDistance, "Where linear fog is complete.")
        .ORV_STATIC_FIELD(ambientMode, "Where ambient light comes from (AmbientMode).")
        .ORV_STATIC_FIELD(ambientSkyColor, "Ambient light from above.")
        .ORV_STATIC_FIELD(ambientEquatorColor, "Ambient light from the sides.")
        .ORV_STATIC_FIELD(ambientGroundColor, "Ambient light from below.")
        .ORV_STATIC_FIELD(ambientIntensity, "Strength of the ambient light.")
        .StaticProperty(
            "ambientLight", [] { return R::ambientLight(); },
            [](const engine::Color& c) { R::SetAmbientLight(c); }, "The flat ambient colour.")
        .ORV_STATIC_FIELD(customReflection, "The reflection texture used in Custom mode.")
        .ORV_STATIC_FIELD(reflectionIntensity, "Strength of reflections.")
        .ORV_STATIC_FIELD(reflectionBounces, "Bounces of reflections between objects.")
        .ORV_STATIC_FIELD(skybox, "The sky's material.");
#undef ORV_STATIC_FIELD
}

}  // namespace orv
