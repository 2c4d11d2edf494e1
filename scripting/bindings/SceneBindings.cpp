/*
 * Lets scripts inspect a loaded scene and name the two load modes, while loading, unloading and
 * moving objects are left to the SceneManager and SceneUtils bindings.
 */
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/SceneObject.h"
#include "scripting/bindings/Bindings.h"

namespace orv {

void BindScene(bind::Registry& registry) {
    using engine::Scene;
    // Casting from the C++ enum keeps the script numbers in step when its values change.
    registry.Enum("LoadSceneMode", "How a scene load treats the scenes already loaded.")
        .Value("Single", static_cast<int>(engine::LoadSceneMode::Single))
        .Value("Additive", static_cast<int>(engine::LoadSceneMode::Additive));
    // Each getter takes a const Scene, so nothing bound here alters the scene.
    registry.Class<Scene>("Scene", "A loaded scene; nil once it is unloaded.")
        .ReadOnly(
            "rootCount", [](const Scene& s) { return s.RootCount(); },
            "The number of its root objects.")
        .ReadOnly(
            "isLoaded", [](const Scene& s) { return s.IsLoaded(); }, "True until it is unloaded.")
        .ReadOnly(
            "path", [](const Scene& s) { return s.Path(); },
            "Where it was loaded from (its bundle and asset), or empty.")
        .Method(
            "GetRootSceneObjects", [](const Scene& s) { return s.GetRootSceneObjects(); },
            "Its root objects in order.");
}

}  // namespace orv
