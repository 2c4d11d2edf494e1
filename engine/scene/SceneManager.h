#pragma once
// Several loaded scenes: lookup by name and index, the active scene, empty
// scenes made in code, moving a root object between scenes, and scenes
// loaded from and unloaded into bundles asynchronously.
//
// LoadSceneAsync(name) finds the scene asset (SceneAsset, packed from a
// ".scene" file) of that name, in any case, among the loaded bundles. The
// load completes at the end of the next frame: with Single the loaded
// scenes are unloaded (sceneUnloaded for each), then the new scene is made
// active and its roots copied in; with Additive the new scene joins the
// others and its lighting waits until it is made active. sceneLoaded
// follows, after the new objects' Awake and OnEnable, then the operation's
// completion callbacks. UnloadSceneAsync destroys the scene's objects at the
// end of the next frame and raises sceneUnloaded; the last loaded scene
// cannot be unloaded. The scene keeps no hold on its bundle: unloading the
// bundle afterwards is the loader's business.
//
// Class-wide, as the platform's scene manager is; main thread only.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Event.h"
#include "engine/Object.h"

namespace orv::engine {

class Scene;
class SceneObject;

enum class LoadSceneMode { Single = 0, Additive = 1 };

// One pending scene load or unload.
class SceneOperation : public std::enable_shared_from_this<SceneOperation> {
public:
    bool IsDone() const { return _done; }
    float Progress() const { return _done ? 1.0f : 0.0f; }
    // Done and it did what it was asked.
    bool Succeeded() const { return _succeeded; }
    // The scene loaded (or being unloaded, until it is gone), or null.
    Scene* GetScene() const { return _scene.Get(); }
    const std::string& SceneName() const { return _name; }
    bool IsUnload() const { return _unload; }
    LoadSceneMode Mode() const { return _mode; }
    // Called once when the operation is done (at once when it is already).
    void OnCompleted(std::function<void(SceneOperation&)> callback);

private:
    friend class SceneManager;
    void Finish(bool succeeded);

    std::string _name;
    LoadSceneMode _mode = LoadSceneMode::Single;
    bool _unload = false;
    bool _done = false;
    bool _succeeded = false;
    int _requestFrame = 0;
    long long _player = 0;
    Ref<Scene> _scene;
    std::vector<std::function<void(SceneOperation&)>> _completed;
};

class SceneManager {
public:
    // Loaded scenes (the scene of objects kept across loads is not counted).
    static int sceneCount();
    static Scene* GetActiveScene();
    // Makes a loaded scene active and applies its lighting; false otherwise.
    static bool SetActiveScene(Scene* scene);
    // Null for an index out of range.
    static Scene* GetSceneAt(int index);
    // The first loaded scene of the exact name; else the first whose name,
    // or the asset name a load asked for, matches in any case (so the name
    // that loaded a scene finds it); else null.
    static Scene* GetSceneByName(std::string_view name);
    // A new empty scene beside the others; null (an error line) for an
    // empty name or one a loaded scene has.
    static Scene* CreateScene(const std::string& name);
    // Moves a root object (and its hierarchy) into a loaded scene; false
    // with an error line for an object that has a parent or a scene that is
    // not loaded.
    static bool MoveSceneObjectToScene(SceneObject* object, Scene* scene);

    // Null (an error line) when no loaded bundle holds the scene.
    static std::shared_ptr<SceneOperation> LoadSceneAsync(
        const std::string& name, LoadSceneMode mode = LoadSceneMode::Single);
    // The scene GetSceneByName finds; null (an error line) when there is
    // none, or it is the only one.
    static std::shared_ptr<SceneOperation> UnloadSceneAsync(const std::string& name);
    static std::shared_ptr<SceneOperation> UnloadSceneAsync(Scene* scene);

    // Raised with the new scene and the mode it was loaded with.
    static Event<void(Scene*, LoadSceneMode)> sceneLoaded;
    // Raised with the scene after its objects are gone, before it is freed.
    static Event<void(Scene*)> sceneUnloaded;
    // Raised with the previous and the new active scene.
    static Event<void(Scene*, Scene*)> activeSceneChanged;

    // Operations not yet done.
    static int PendingCount();
    // Runs the operations requested before the current frame; the player
    // calls it at the end of every frame.
    static void RunPending();

private:
    static void RunLoad(SceneOperation& op);
    static void RunUnload(SceneOperation& op);
};

}  // namespace orv::engine
