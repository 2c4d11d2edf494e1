/*
 * Gives scripts typed loading of built-in resources and a way to free assets left behind by
 * unloaded bundles.
 */
#include "engine/assets/Resources.h"
#include "scripting/bindings/Bindings.h"

namespace orv {

void BindResources(bind::Registry& registry) {
    using engine::Resources;
    registry.StaticClass("Resources", "The resources built into the application.")
        .Static(
            "Load",
            [](const std::string& path, const engine::Type* type) {
                // Without a type there is nothing to dereference, so the script gets nil and no
                // load is tried.
                return type ? Resources::Load(path, *type) : nullptr;
            },
            "The built-in resource at path (without extension) of the type, or nil.")
        .Static(
            "UnloadUnusedAssets", [] { Resources::UnloadUnusedAssets(); },
            "Frees the assets that bundles unloaded without their objects left behind.");
}

}  // namespace orv
