/*
 * Lets scripts create a cut-scene clip asset and choose the post-processing profile it applies.
 * The clip holds the profile through a shared pointer, so the profile stays alive as long as the
 * clip refers to it.
 */
#include "engine/render/PostProcessVolume.h"
#include "render/clips/ProcessProfileChangePlayable.h"
#include "scripting/bindings/Bindings.h"
#include "scripting/bindings/NewAsset.h"

namespace orv {

void BindProcessProfileChangePlayableAsset(bind::Registry& registry) {
    using render::ProcessProfileChangePlayableAsset;
    registry
        .Class<ProcessProfileChangePlayableAsset>(
            "ProcessProfileChangePlayableAsset",
            "A cut-scene clip giving the root's Camera volume a new shared profile.")
        .Static("New", &NewAsset<ProcessProfileChangePlayableAsset>,
                "A new clip asset with the default values, for TimelineAsset.AddClip.")
        .Property(
            "profile", [](ProcessProfileChangePlayableAsset& a) { return a.profile.get(); },
            [](ProcessProfileChangePlayableAsset& a, engine::PostProcessProfile* profile) {
                // The script supplies a plain pointer, so the existing owner is looked up and
                // joined. Building a new shared pointer from it would start a second owner and
                // delete the profile twice.
                std::shared_ptr<engine::Object> owned =
                    profile ? profile->weak_from_this().lock() : nullptr;
                // Assigned in every case: nil and a profile without a shared owner both leave the
                // clip with no profile, replacing an earlier one.
                a.profile = std::static_pointer_cast<engine::PostProcessProfile>(owned);
            },
            "The profile to use (nil: the clip does nothing).");
}

}  // namespace orv
