/*
 * Lets scripts build a cut-scene clip that swaps one material of a model.
 */
#include "engine/assets/Material.h"
#include "render/clips/MaterialChangePlayable.h"
#include "scripting/bindings/Bindings.h"
#include "scripting/bindings/NewAsset.h"

namespace orv {

void BindMaterialChangePlayableAsset(bind::Registry& registry) {
    using render::MaterialChangePlayableAsset;
    // A script calls New, fills in the fields and then adds the clip to a timeline. The model path
    // and the material index together pick what is replaced, and neither is checked here, so a
    // wrong value does not show up when it is set.
    registry
        .Class<MaterialChangePlayableAsset>(
            "MaterialChangePlayableAsset",
            "A cut-scene clip replacing one material of a model below the root.")
        .Static("New", &NewAsset<MaterialChangePlayableAsset>,
                "A new clip asset with the default values, for TimelineAsset.AddClip.")
        .Property("templateName", &MaterialChangePlayableAsset::templateName,
                  "Path of the model below the root.")
        .Property("materialIndex", &MaterialChangePlayableAsset::materialIndex,
                  "Which material to replace.")
        .Property("mat", &MaterialChangePlayableAsset::mat, "The new material.");
}

}  // namespace orv
