/*
 * Exposes the component that plays and draws a skeleton, with its data asset, its animation state
 * and its skeleton. A script assigns the asset, calls Initialize to build from it, then works on
 * state and skeleton. Update and RebuildMeshNow let it advance or redraw by hand.
 */
#include <memory>

#include "scripting/bind/EngineValues.h"
#include "scripting/bind/ObjectStack.h"
#include "scripting/bindings/Bindings.h"
#include "scripting/bindings/SkeletonShared.h"
#include "skeleton/SkeletonAnimation.h"

namespace orv {

void BindSkeletonAnimation(bind::Registry& registry) {
    using skeleton::SkeletonAnimation;
    using skeleton::SkeletonDataAsset;
    // The state and the skeleton have no setter: they come from Initialize, and a script changes
    // them through their own methods.
    registry
        .Class<SkeletonAnimation>("SkeletonAnimation",
                                  "Plays a skeleton and draws it through the mesh renderer.")
        .Property("timeScale", &SkeletonAnimation::timeScale, "Multiplies every step.")
        .Property(
            "skeletonDataAsset",
            [](const SkeletonAnimation& a) { return a.skeletonDataAsset.get(); },
            [](SkeletonAnimation& a, SkeletonDataAsset* asset) {
                // The script hands over a raw pointer, but the component shares ownership.
                // shared_from_this joins the existing owners; building a new shared_ptr from the
                // raw pointer would start a second count and delete the asset twice. The asset
                // must therefore already be owned by a shared_ptr, as those made by
                // SkeletonDataAsset.New are. A null asset clears the reference.
                a.skeletonDataAsset =
                    asset ? std::static_pointer_cast<SkeletonDataAsset>(asset->shared_from_this())
                          : nullptr;
            },
            "What it is built from (takes effect at Initialize).")
        .ReadOnly(
            "state", [](const SkeletonAnimation& a) { return a.SharedState(); },
            "Its animation state, or nil before it has skeleton data.")
        .ReadOnly(
            "skeleton", [](const SkeletonAnimation& a) { return a.SharedSkeleton(); },
            "Its skeleton, or nil before it has skeleton data.")
        .ReadOnly("valid", &SkeletonAnimation::Valid, "Whether it has a skeleton.")
        .Method("Initialize", &SkeletonAnimation::Initialize,
                "Builds skeleton and state from the data asset (again when overwrite).")
        .Method(
            "Update", [](SkeletonAnimation& a, float delta) { a.Update(delta); },
            "Advances by seconds and poses; 0 applies the current pose.")
        .Method("RebuildMeshNow", &SkeletonAnimation::RebuildMeshNow,
                "Rebuilds the drawn mesh from the current pose.");
}

}  // namespace orv
