/*
 * Queues scene loads and unloads as operations, carries them out in a later frame, and answers
 * lookups from the current player's list of scenes. A request checks what it can at once and puts
 * an operation into one shared list; RunPending takes out those from earlier frames and hands each
 * to RunLoad or RunUnload, which raise the scene events and end with Finish. Without a player the
 * plain lookups give null, zero or false, while functions that go through RunningPlayer throw
 * std::logic_error.
 */
#include "engine/scene/SceneManager.h"

#include <algorithm>

#include "engine/Console.h"
#include "engine/Format.h"
#include "engine/Time.h"
#include "engine/assets/AssetBundle.h"
#include "engine/assets/BundleFormat.h"
#include "engine/assets/SceneAsset.h"
#include "engine/scene/Player.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"

namespace orv::engine {

Event<void(Scene*, LoadSceneMode)> SceneManager::sceneLoaded;
Event<void(Scene*)> SceneManager::sceneUnloaded;
Event<void(Scene*, Scene*)> SceneManager::activeSceneChanged;

namespace {

// Built on first use and shared by the request functions, PendingCount and RunPending.
std::vector<std::shared_ptr<SceneOperation>>& Pending() {
    static std::vector<std::shared_ptr<SceneOperation>> pending;
    return pending;
}

Player& RunningPlayer() {
    Player* player = Player::Current();
    if (!player) {
        throw std::logic_error("SceneManager: no player is running");
    }
    return *player;
}

struct FoundScene {
    AssetBundle* bundle = nullptr;
    SceneAsset* asset = nullptr;
};

// The first loaded bundle with a scene asset of the name; decoding it when
// `decode` asks.
FoundScene FindSceneAsset(const std::string& name, bool decode) {
    for (AssetBundle* bundle : AssetBundle::GetAllLoadedAssetBundles()) {
        if (!bundle->Contains(name)) {
            continue;
        }
        // Without decoding, the asset stays null even on success, so such a caller must test the
        // bundle instead.
        if (!decode) {
            return {bundle, nullptr};
        }
        // A bundle that has the name but yields no SceneAsset for it is passed over, and the
        // search goes on with the next one.
        if (auto* asset = bundle->LoadAsset<SceneAsset>(name)) {
            return {bundle, asset};
        }
    }
    return {};
}

}  // namespace

// An empty callback is ignored. When the operation is already done the callback runs inside this
// call, and what it throws reaches the caller, unlike in Finish.
void SceneOperation::OnCompleted(std::function<void(SceneOperation&)> callback) {
    if (!callback) {
        return;
    }
    if (_done) {
        callback(*this);
        return;
    }
    _completed.push_back(std::move(callback));
}

void SceneOperation::Finish(bool succeeded) {
    // The flags are set before the callbacks run, so a callback that registers another one on this
    // operation has it called at once rather than added to a list nobody will walk again.
    _done = true;
    _succeeded = succeeded;
    auto callbacks = std::move(_completed);
    _completed.clear();
    for (auto& callback : callbacks) {
        // A callback that throws a std::exception is logged, and the ones after it still run.
        try {
            callback(*this);
        } catch (const std::exception& e) {
            Console::LogError(
                Format("SceneManager: a completion callback of {0} failed: {1}", _name, e.what()));
        }
    }
}

int SceneManager::sceneCount() {
    Player* player = Player::Current();
    return player ? static_cast<int>(player->LoadedScenes().size()) : 0;
}

Scene* SceneManager::GetActiveScene() {
    Player* player = Player::Current();
    return player ? &player->ActiveScene() : nullptr;
}

bool SceneManager::SetActiveScene(Scene* scene) {
    Player* player = Player::Current();
    if (!player) {
        return false;
    }
    // Read before the switch, since afterwards the player reports the new scene. The event is
    // raised just for a real change, not when the scene was active already.
    Scene* previous = &player->ActiveScene();
    if (!player->SetActiveScene(scene)) {
        return false;
    }
    if (previous != scene) {
        activeSceneChanged.Raise(previous, scene);
    }
    return true;
}

Scene* SceneManager::GetSceneAt(int index) {
    Player* player = Player::Current();
    if (!player || index < 0) {
        return nullptr;
    }
    // The index follows the order of the player's list: with two scenes loaded, 0 and 1 are valid
    // and 2 gives null.
    auto scenes = player->LoadedScenes();
    return index < static_cast<int>(scenes.size()) ? scenes[static_cast<std::size_t>(index)]
                                                   : nullptr;
}

Scene* SceneManager::GetSceneByName(std::string_view name) {
    Player* player = Player::Current();
    if (!player || name.empty()) {
        return nullptr;
    }
    const std::vector<Scene*> loaded = player->LoadedScenes();
    // The exact pass covers the whole list before case is ignored. With "Town" and then "town"
    // loaded, asking for "town" finds the second scene, not the first.
    for (Scene* scene : loaded) {
        if (scene->Name() == name) {
            return scene;
        }
    }
    // The name a scene was loaded by finds it too: loads match asset names
    // in any case, and a scene may be called otherwise than its asset.
    const std::string wanted = LowerAscii(name);
    for (Scene* scene : loaded) {
        if (LowerAscii(scene->Name()) == wanted || LowerAscii(scene->_loadedAs) == wanted) {
            return scene;
        }
    }
    return nullptr;
}

Scene* SceneManager::CreateScene(const std::string& name) {
    Scene* scene = RunningPlayer().CreateScene(name);
    if (!scene) {
        Console::LogError(Format("CreateScene: '{0}' is empty or already loaded", name));
    }
    return scene;
}

bool SceneManager::MoveSceneObjectToScene(SceneObject* object, Scene* scene) {
    Player& player = RunningPlayer();
    if (!object || object->Destroyed()) {
        return false;
    }
    auto loaded = player.LoadedScenes();
    // The pointer is compared with the loaded scenes before it is read, so a pointer to a scene
    // that has since been unloaded is refused without being followed.
    if (!scene || std::find(loaded.begin(), loaded.end(), scene) == loaded.end()) {
        Console::LogError(
            Format("MoveSceneObjectToScene: the scene for {0} is not loaded", object->Name()));
        return false;
    }
    Scene* from = object->GetScene();
    // A child also reports a scene, found through its root, so the parent has to be tested
    // separately.
    if (!from || object->GetTransform()->Parent()) {
        Console::LogError(
            Format("MoveSceneObjectToScene: {0} is not a root object of a scene", object->Name()));
        return false;
    }
    // Moving to the scene it is already in succeeds and leaves the root order alone. Otherwise the
    // pointer returned by RemoveRoot keeps the object alive between the two lists, and it goes to
    // the end of the new one.
    if (from != scene) {
        scene->AddRoot(from->RemoveRoot(object));
    }
    return true;
}

std::shared_ptr<SceneOperation> SceneManager::LoadSceneAsync(const std::string& name,
                                                             LoadSceneMode mode) {
    Player& player = RunningPlayer();
    // This looks for the name without decoding the asset. The bundle may be unloaded before the
    // operation runs, so RunLoad searches again.
    if (name.empty() || !FindSceneAsset(name, false).bundle) {
        Console::LogError(Format("LoadSceneAsync: no loaded bundle holds the scene '{0}'", name));
        return nullptr;
    }
    auto op = std::make_shared<SceneOperation>();
    op->_name = name;
    op->_mode = mode;
    // RunPending compares this with its own frame: an operation requested in frame 10 is held back
    // at the end of frame 10 and runs at the end of frame 11.
    op->_requestFrame = Time::frameCount;
    // Ties the operation to this player, so that a later player discards it instead of running it.
    op->_player = player.Serial();
    Pending().push_back(op);
    return op;
}

std::shared_ptr<SceneOperation> SceneManager::UnloadSceneAsync(const std::string& name) {
    Scene* scene = GetSceneByName(name);
    if (!scene) {
        Console::LogError(Format("UnloadSceneAsync: the scene '{0}' is not loaded", name));
        return nullptr;
    }
    return UnloadSceneAsync(scene);
}

std::shared_ptr<SceneOperation> SceneManager::UnloadSceneAsync(Scene* scene) {
    Player& player = RunningPlayer();
    auto loaded = player.LoadedScenes();
    if (!scene || std::find(loaded.begin(), loaded.end(), scene) == loaded.end()) {
        Console::LogError("UnloadSceneAsync: the scene is not loaded");
        return nullptr;
    }
    // The count is that of the moment of the request. With two scenes loaded, two requests in the
    // same frame both pass here, so RunUnload still has to check what the player's UnloadScene
    // returns.
    if (loaded.size() == 1) {
        Console::LogError(
            Format("UnloadSceneAsync: '{0}' is the only loaded scene", scene->Name()));
        return nullptr;
    }
    auto op = std::make_shared<SceneOperation>();
    // The name is copied, so it can still be reported once the scene is gone.
    op->_name = scene->Name();
    op->_unload = true;
    op->_scene = scene;
    op->_requestFrame = Time::frameCount;
    op->_player = player.Serial();
    Pending().push_back(op);
    return op;
}

int SceneManager::PendingCount() {
    return static_cast<int>(Pending().size());
}

void SceneManager::RunPending() {
    Player* player = Player::Current();
    auto& pending = Pending();
    if (pending.empty() || !player) {
        return;
    }
    // Operations requested now (by the callbacks below among others) wait
    // for the next frame.
    std::vector<std::shared_ptr<SceneOperation>> ready;
    // Due operations leave the shared list before any of them runs. Their callbacks may request
    // more, which would change the list during a walk over it. Operations of an earlier player are
    // dropped without Finish, so their completion callbacks are not called.
    std::erase_if(pending, [&](const std::shared_ptr<SceneOperation>& op) {
        if (op->_player != player->Serial()) {
            return true;  // left over from an earlier player
        }
        if (op->_requestFrame < Time::frameCount) {
            ready.push_back(op);
            return true;
        }
        return false;
    });
    for (auto& op : ready) {
        op->_unload ? RunUnload(*op) : RunLoad(*op);
    }
}

// The steps follow a fixed order: find the asset, create the scene, for Single switch to it and
// unload the others, copy the roots in, apply the lighting, then raise sceneLoaded and finish.
// Event handlers run in between, so the asset and the scene are tested again after them.
void SceneManager::RunLoad(SceneOperation& op) {
    Player& player = RunningPlayer();
    FoundScene found = FindSceneAsset(op._name, true);
    if (!found.asset) {
        Console::LogError(
            Format("LoadSceneAsync: the scene '{0}' is no longer in a loaded bundle", op._name));
        op.Finish(false);
        return;
    }
    // Held for the load: a callback may unload the bundle meanwhile.
    Ref<SceneAsset> asset = found.asset;
    Scene* scene = player.CreateScene(found.asset->SceneName(), false);
    // The path uses the name as requested, whatever its case: location "maps/a" and name "Town"
    // give "maps/a/Town".
    scene->_path = found.bundle->Location() + "/" + op._name;
    scene->_loadedAs = op._name;
    op._scene = scene;
    if (op._mode == LoadSceneMode::Single) {
        // The new scene is made active before the old ones go, so none of those is the active
        // scene when it is unloaded.
        SetActiveScene(scene);
        for (Scene* old : player.LoadedScenes()) {
            if (old == scene) {
                continue;
            }
            // The returned pointer keeps the scene allocated while sceneUnloaded handlers look at
            // it. MarkUnloaded comes after, because from then on Refs to the scene read null.
            if (std::shared_ptr<Scene> gone = player.UnloadScene(old)) {
                sceneUnloaded.Raise(gone.get());
                gone->MarkUnloaded();
            }
        }
    }
    // The Ref may have turned null during the events above, if the bundle's asset was destroyed.
    if (asset) {
        scene->SetLighting(asset->ResolveLighting());
        // Copies of the templates: the asset's roots may change while a copy
        // runs Awake, so the list is taken first.
        std::vector<Ref<SceneObject>> roots(asset->Roots().begin(), asset->Roots().end());
        for (auto& root : roots) {
            // Tested for each root: the Awake of one copy may destroy a later template or unload
            // this scene.
            if (root && scene->IsLoaded()) {
                Object::InstantiateInto(root.Get(), *scene);
            }
        }
    }
    // With Single, the scene became active before its lighting was set, so it has to be applied
    // here. An additive scene gets past this test just when something has made it active
    // meanwhile.
    if (&player.ActiveScene() == scene && scene->Lighting()) {
        scene->Lighting()->Apply();
    }
    sceneLoaded.Raise(scene, op._mode);
    op.Finish(true);
}

void SceneManager::RunUnload(SceneOperation& op) {
    Player& player = RunningPlayer();
    // The Ref reads null when the scene was unloaded after the request, for example by a Single
    // load that ran first. The operation then finishes as failed.
    Scene* scene = op._scene.Get();
    Scene* previous = &player.ActiveScene();
    std::shared_ptr<Scene> gone = scene ? player.UnloadScene(scene) : nullptr;
    if (!gone) {
        Console::LogError(Format("UnloadSceneAsync: '{0}' could not be unloaded", op._name));
        op.Finish(false);
        return;
    }
    // The player has chosen another active scene by now, and `gone` keeps the previous one
    // readable for the handlers.
    if (previous == scene) {
        activeSceneChanged.Raise(previous, &player.ActiveScene());
    }
    sceneUnloaded.Raise(gone.get());
    // Completion callbacks see the scene gone, as every later caller does.
    gone->MarkUnloaded();
    op.Finish(true);
}

}  // namespace orv::engine
