/*
 * Lets scripts switch a volume on or off and choose or edit the profile it renders with. The
 * vignette and bloom flags go through profile(), the volume's own copy, so changing them leaves
 * the shared profile as it was. Because that copy is made on first use, even reading a flag can
 * create it.
 */
#include "engine/render/PostProcessVolume.h"
#include "scripting/bindings/Bindings.h"

namespace orv {

void BindPostProcessVolume(bind::Registry& registry) {
    using engine::PostProcessVolume;
    registry.Class<PostProcessVolume>("PostProcessVolume", "The camera image's effect settings.")
        .Property(
            "enabled", [](const PostProcessVolume& v) { return v.Enabled(); },
            [](PostProcessVolume& v, bool on) { v.SetEnabled(on); }, "Whether it applies.")
        .Property("isGlobal", &PostProcessVolume::isGlobal, "Applies everywhere.")
        .Property(
            "vignetteEnabled", [](PostProcessVolume& v) { return v.profile().vignette.enabled; },
            [](PostProcessVolume& v, bool on) { v.profile().vignette.enabled = on; },
            "Whether the vignette of its own profile is on.")
        .Property(
            "bloomEnabled", [](PostProcessVolume& v) { return v.profile().bloom.enabled; },
            [](PostProcessVolume& v, bool on) { v.profile().bloom.enabled = on; },
            "Whether the bloom of its own profile is on.")
        .Property(
            "sharedProfile", [](PostProcessVolume& v) { return v.sharedProfile.get(); },
            [](PostProcessVolume& v, engine::PostProcessProfile* profile) {
                // Profiles are shared assets; one not held that way is refused.
                std::shared_ptr<engine::Object> owned =
                    profile ? profile->weak_from_this().lock() : nullptr;
                // There are three cases: nil clears the shared profile, an owned profile replaces
                // it, and a profile without a shared owner changes nothing. Without this test the
                // last case would arrive as null and clear the volume.
                if (!profile || owned) {
                    // The static cast is valid because owned was locked from a PostProcessProfile
                    // pointer; a null owner simply stays null.
                    v.SetSharedProfile(std::static_pointer_cast<engine::PostProcessProfile>(owned));
                }
            },
            "The shared profile; setting one makes it what renders.")
        .ReadOnly(
            "profile", [](PostProcessVolume& v) { return &v.profile(); },
            "Its own copy of the shared profile, made on first use.");
}

}  // namespace orv
