/*
 * Gives scripts the scene manager: querying, creating and activating scenes, moving root objects,
 * and starting loads and unloads. A load or unload returns a shared SceneOperation, which the
 * script polls through isDone and progress or follows with OnCompleted. The loaded scene is then
 * read from the operation, not from the return value of the call. SceneOperationShared.h has to be
 * included because its SharedClass specialization names the operation type for Lua.
 */
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/SceneObject.h"
#include "scripting/bindings/Bindings.h"
#include "scripting/bindings/SceneOperationShared.h"

namespace orv {

void BindSceneManager(bind::Registry& registry) {
    using engine::LoadSceneMode;
    using engine::Scene;
    using engine::SceneManager;
    using engine::SceneOperation;
    // No script name is passed here, only a description, since the name comes from SharedClass.
    // Sharing lets a script and the engine hold the same operation.
    registry.Shared<SceneOperation>("A scene load or unload under way.")
        .ReadOnly(
            "isDone", [](const SceneOperation& op) { return op.IsDone(); },
            "True once it has finished.")
        .ReadOnly(
            "progress", [](const SceneOperation& op) { return op.Progress(); },
            "0 while under way, 1 when done.")
        .ReadOnly(
            "succeeded", [](const SceneOperation& op) { return op.Succeeded(); },
            "True when done and it did what was asked.")
        .ReadOnly(
            "scene", [](const SceneOperation& op) { return op.GetScene(); },
            "The scene it loaded, or nil.")
        .Method(
            "OnCompleted",
            [](SceneOperation& op, std::function<void(std::shared_ptr<SceneOperation>)> callback) {
                // An empty function is dropped here, because calling an empty std::function on
                // completion would throw.
                if (callback) {
                    // The callback is captured by value, as it may run after this call has
                    // returned. shared_from_this turns the plain reference into an owning pointer,
                    // so the script can keep the operation; this requires that a shared_ptr
                    // already owns it.
                    op.OnCompleted(
                        [callback](SceneOperation& done) { callback(done.shared_from_this()); });
                }
            },
            "Calls function(op) once it is done (at once when it already is).");
    // The two UnloadSceneAsync entries share a script name and differ in their argument, a scene
    // name or a Scene.
    registry.StaticClass("SceneManager", "The loaded scenes, and loading scenes from bundles.")
        .StaticReadOnly(
            "sceneCount", [] { return SceneManager::sceneCount(); }, "The number of loaded scenes.")
        .Static(
            "GetActiveScene", [] { return SceneManager::GetActiveScene(); },
            "The scene new objects go to.")
        .Static(
            "SetActiveScene", [](Scene* scene) { return SceneManager::SetActiveScene(scene); },
            "Makes a loaded scene active and applies its lighting; false otherwise.")
        .Static(
            "GetSceneAt", [](int index) { return SceneManager::GetSceneAt(index); },
            "The loaded scene at index (from 0), or nil.")
        .Static(
            "GetSceneByName",
            [](const std::string& name) { return SceneManager::GetSceneByName(name); },
            "The loaded scene of the name, or nil: its exact name first, then in any case or "
            "the name it was loaded by (as LoadSceneAsync finds it).")
        .Static(
            "CreateScene", [](const std::string& name) { return SceneManager::CreateScene(name); },
            "A new empty scene, or nil when the name is empty or taken.")
        .Static(
            "MoveSceneObjectToScene",
            [](engine::SceneObject* object, Scene* scene) {
                return SceneManager::MoveSceneObjectToScene(object, scene);
            },
            "Moves a root object into a loaded scene; false otherwise.")
        .Static(
            "LoadSceneAsync",
            [](const std::string& name, std::optional<LoadSceneMode> mode) {
                // A mode left out means Single, so a script that wants to keep the scenes already
                // loaded must pass Additive.
                return SceneManager::LoadSceneAsync(name, mode.value_or(LoadSceneMode::Single));
            },
            "Loads the scene asset of the name from the loaded bundles; nil when none has it.")
        .Static(
            "UnloadSceneAsync",
            [](const std::string& name) { return SceneManager::UnloadSceneAsync(name); },
            "Unloads the loaded scene GetSceneByName finds; nil when none or the only one.")
        .Static(
            "UnloadSceneAsync", [](Scene* scene) { return SceneManager::UnloadSceneAsync(scene); },
            "Unloads a loaded scene; nil when it is not loaded or the only one.");
}

}  // namespace orv
