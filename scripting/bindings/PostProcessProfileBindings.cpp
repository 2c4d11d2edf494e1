/*
 * Lets scripts create a post-processing profile and tune its effects. Vignette and bloom are plain
 * members that the accessors reach directly, while depth of field and stencil exposure are
 * optional settings looked up at each access. A script adds such a setting before using it; until
 * then reads give 0 or false and writes are dropped. Optional builds the accessor pairs for the
 * float fields, and the depth-of-field switch, a bool, has its own.
 */
#include "engine/assets/CreatedAssets.h"
#include "engine/render/PostProcessVolume.h"
#include "scripting/bindings/Bindings.h"

namespace orv {

namespace {

using engine::DepthOfFieldSettings;
using engine::PostProcessProfile;
using engine::StencilExposureSettings;

// A value of an optional setting: 0 to read without the setting, and a
// write without it changes nothing (AddSettings first).
template <class Settings>
auto Optional(float Settings::*field) {
    // Both lambdas copy the member pointer, so they stay usable after this function returns. They
    // look the setting up on each call and do not cache it, which is why a setting added later is
    // picked up by accessors registered long before.
    return std::pair{[field](PostProcessProfile& p) {
                         Settings* s = p.TryGetSettings<Settings>();
                         // A 0 can mean a missing setting or a stored 0; hasDepthOfField and
                         // hasStencilExposure tell the two apart.
                         return s ? s->*field : 0.0f;
                     },
                     [field](PostProcessProfile& p, float value) {
                         // A dropped write is not remembered. Setting aperture to 2.8 and calling
                         // AddDepthOfField afterwards leaves the added setting with its own
                         // starting value, not 2.8.
                         if (Settings* s = p.TryGetSettings<Settings>()) {
                             s->*field = value;
                         }
                     }};
}

}  // namespace

// New builds the profile with make_shared, which gives it the shared owner that weak_from_this can
// find. The sharedProfile setter of PostProcessVolume depends on such an owner, so a profile made
// in another way would be refused there.
void BindPostProcessProfile(bind::Registry& registry) {
    // The settings type is deduced from the member pointer, here DepthOfFieldSettings, so each
    // pair looks in the setting that its field belongs to.
    auto [focusGet, focusSet] = Optional(&DepthOfFieldSettings::focusDistance);
    auto [apertureGet, apertureSet] = Optional(&DepthOfFieldSettings::aperture);
    auto [focalGet, focalSet] = Optional(&DepthOfFieldSettings::focalLength);
    // For exposure the missing-setting value is also the neutral one: 2 to the power 0 is 1, which
    // leaves brightness alone, while 1 doubles it.
    auto [exposureGet, exposureSet] = Optional(&StencilExposureSettings::exposure);
    registry
        .Class<PostProcessProfile>("PostProcessProfile",
                                   "The effect settings a post-processing volume renders with.")
        .Static(
            "New",
            [] { return engine::CreatedAssets::Keep(std::make_shared<PostProcessProfile>()); },
            "A new profile with vignette and bloom off and no other settings.")
        .Property(
            "vignetteEnabled", [](PostProcessProfile& p) { return p.vignette.enabled; },
            [](PostProcessProfile& p, bool on) { p.vignette.enabled = on; },
            "Whether the vignette darkens the corners.")
        .Property(
            "vignetteIntensity", [](PostProcessProfile& p) { return p.vignette.intensity; },
            [](PostProcessProfile& p, float v) { p.vignette.intensity = v; },
            "How much the corners darken, 0..1.")
        .Property(
            "bloomEnabled", [](PostProcessProfile& p) { return p.bloom.enabled; },
            [](PostProcessProfile& p, bool on) { p.bloom.enabled = on; },
            "Whether bright parts glow.")
        .Property(
            "bloomIntensity", [](PostProcessProfile& p) { return p.bloom.intensity; },
            [](PostProcessProfile& p, float v) { p.bloom.intensity = v; },
            "How strong the glow is.")
        .Property(
            "bloomThreshold", [](PostProcessProfile& p) { return p.bloom.threshold; },
            [](PostProcessProfile& p, float v) { p.bloom.threshold = v; },
            "Colours brighter than this glow.")
        .ReadOnly(
            "hasDepthOfField",
            [](PostProcessProfile& p) {
                // Tests for presence only. A profile can have the setting while
                // depthOfFieldEnabled is false.
                return p.TryGetSettings<DepthOfFieldSettings>() != nullptr;
            },
            "Whether the profile has a depth-of-field setting.")
        .Method(
            "AddDepthOfField", [](PostProcessProfile& p) { p.AddSettings<DepthOfFieldSettings>(); },
            "Adds the depth-of-field setting when missing.")
        .Property(
            "depthOfFieldEnabled",
            [](PostProcessProfile& p) {
                const auto* dof = p.TryGetSettings<DepthOfFieldSettings>();
                // The pointer is tested first, so a missing setting reads as false, just like one
                // that is switched off.
                return dof && dof->enabled;
            },
            [](PostProcessProfile& p, bool on) {
                // Setting true does not create the setting; without AddDepthOfField the write has
                // no effect.
                if (auto* dof = p.TryGetSettings<DepthOfFieldSettings>()) {
                    dof->enabled = on;
                }
            },
            "Whether the depth of field blurs by distance from the focus (AddDepthOfField "
            "first; it turns it on). It reads the camera's depth, which it asks for itself.")
        .Property("focusDistance", focusGet, focusSet,
                  "Depth of field: the distance in world units that stays sharp.")
        .Property("aperture", apertureGet, apertureSet,
                  "Depth of field: aperture (f-number); smaller blurs more.")
        .Property("focalLength", focalGet, focalSet, "Depth of field: focal length in mm.")
        .ReadOnly(
            "hasStencilExposure",
            [](PostProcessProfile& p) {
                return p.TryGetSettings<StencilExposureSettings>() != nullptr;
            },
            "Whether the profile has an exposure setting.")
        .Method(
            "AddStencilExposure",
            [](PostProcessProfile& p) { p.AddSettings<StencilExposureSettings>(); },
            "Adds the exposure setting when missing.")
        .Property("exposure", exposureGet, exposureSet,
                  "The image is brightened by 2 to this power.");
}

}  // namespace orv
