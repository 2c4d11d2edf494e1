/*
 * Scene loads and unloads pass through shared static state: one callback slot for each kind of
 * event and one count of pending loads. LoadScene fills the slot, raises the upload time slice and
 * counts the load. The scene manager's loaded event, or the operation's completion when the load
 * failed, takes the load off the count, and the last one puts the time slice back. Handlers are
 * attached on first use, through Subscribe. The other functions hold no state here and forward to
 * the scene manager, physics, shader and blob shadow classes.
 */
#include "render/scene/SceneUtils.h"

#include "engine/assets/Shader.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Physics2D.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"
#include "render/scene/BlobShadowManager.h"

namespace orv::render {

using engine::QualitySettings;
using engine::SceneManager;

// The initialiser of a function-local static runs on the first call only, so callers can call this
// freely before relying on the events. The handlers are not removed again, not even by Reset.
void SceneUtils::Subscribe() {
    // The manager's events are class-wide too, so once for the process.
    static const bool subscribed = [] {
        SceneManager::sceneLoaded.Add(&SceneUtils::OnSceneLoaded);
        SceneManager::sceneUnloaded.Add(&SceneUtils::OnSceneUnloaded);
        return true;
    }();
    (void)subscribed;
}

void SceneUtils::Reset() {
    // Attached here as well, so a callback assigned straight to the public field is served after a
    // reset even if LoadScene was never called.
    Subscribe();
    SceneLoadedCallback = nullptr;
    SceneUnloadedCallback = nullptr;
    if (_pendingLoads > 0) {
        RestoreTimeSlice();
    }
}

// The slot has no state of its own and forwards to the static Reset. Being a function-local
// static, it outlives the call, so the returned reference stays valid.
IManager& SceneUtils::ResetSlot() {
    struct Slot final : IManager {
        void Reset() override { SceneUtils::Reset(); }
        void Run() override {}
    };
    static Slot slot;
    return slot;
}

// Zeroes the count whatever it was, because Reset can arrive with several loads still running.
// Those loads then find zero when they end, and the checks for a positive count keep it from going
// negative.
void SceneUtils::RestoreTimeSlice() {
    _pendingLoads = 0;
    QualitySettings::asyncUploadTimeSlice = asyncUploadTimeSliceBackup;
}

std::shared_ptr<engine::SceneOperation> SceneUtils::LoadScene(const std::string& sceneName,
                                                              engine::LoadSceneMode mode,
                                                              SceneLoadedDelegate callback) {
    Subscribe();
    // There is one slot for all loads: if A and then B are started before either finishes, both
    // loaded events reach B's callback.
    SceneLoadedCallback = std::move(callback);
    auto op = SceneManager::LoadSceneAsync(sceneName, mode);
    if (!op) {
        return nullptr;
    }
    // Only the first of overlapping loads remembers the slice to restore:
    // a later one would back up the raised value and leave it raised.
    if (_pendingLoads == 0) {
        asyncUploadTimeSliceBackup = QualitySettings::asyncUploadTimeSlice;
    }
    // Example with a slice of 2: the first load backs up 2 and sets 8, and a second makes the
    // count 2 without touching the backup. The first to end leaves 1, the second reaches 0 and the
    // slice returns to 2.
    ++_pendingLoads;
    QualitySettings::asyncUploadTimeSlice = asyncUploadTimeSliceLoadScene;
    // Success is counted in OnSceneLoaded, so this handler must leave it alone or one load would
    // be taken off twice.
    op->OnCompleted([](engine::SceneOperation& done) {
        // A load that failed raises no loaded event, but still ends.
        if (!done.Succeeded() && _pendingLoads > 0 && --_pendingLoads == 0) {
            RestoreTimeSlice();
        }
    });
    return op;
}

void SceneUtils::OnSceneLoaded(engine::Scene* scene, engine::LoadSceneMode mode) {
    // Done before the callback runs, so a callback that starts another load after the last one
    // finds a count of zero and backs up the normal slice.
    if (_pendingLoads > 0 && --_pendingLoads == 0) {
        RestoreTimeSlice();
    }
    if (SceneLoadedCallback) {
        // Called through a copy, since the callback may itself call LoadScene or Reset, which
        // would replace the function object while it is executing.
        auto callback = SceneLoadedCallback;
        callback(scene, mode);
    }
}

std::shared_ptr<engine::SceneOperation> SceneUtils::UnloadScene(const std::string& sceneName,
                                                                SceneUnloadedDelegate callback) {
    Subscribe();
    SceneUnloadedCallback = std::move(callback);
    return SceneManager::UnloadSceneAsync(sceneName);
}

void SceneUtils::OnSceneUnloaded(engine::Scene* scene) {
    if (SceneUnloadedCallback) {
        // Copied for the same reason as in OnSceneLoaded: the callback may replace the slot.
        auto callback = SceneUnloadedCallback;
        callback(scene);
    }
}

engine::Scene* SceneUtils::CreateScene(const std::string& sceneName) {
    return SceneManager::CreateScene(sceneName);
}

bool SceneUtils::SetActiveScene(engine::Scene* scene) {
    return SceneManager::SetActiveScene(scene);
}

engine::Scene* SceneUtils::GetSceneByName(const std::string& sceneName) {
    return SceneManager::GetSceneByName(sceneName);
}

int SceneUtils::GetSceneCount() {
    return SceneManager::sceneCount();
}

engine::Scene* SceneUtils::GetSceneAt(int index) {
    return SceneManager::GetSceneAt(index);
}

void SceneUtils::MoveSceneObjectToScene(engine::SceneObject* object, engine::Scene* scene) {
    SceneManager::MoveSceneObjectToScene(object, scene);
}

void SceneUtils::MoveSceneObjectToScene(engine::SceneObject* object, const std::string& sceneName) {
    if (engine::Scene* scene = SceneManager::GetSceneByName(sceneName)) {
        SceneManager::MoveSceneObjectToScene(object, scene);
    }
}

bool SceneUtils::HasLoadedScene(const std::string& sceneName) {
    return SceneManager::GetSceneByName(sceneName) != nullptr;
}

void SceneUtils::SetGlobalShadowDirAndShader(const engine::Vector3& dir, bool isEnable) {
    BlobShadowManager::GlobalProjectionDir = dir;
    if (BlobShadowManager::EyeTextureShader != isEnable) {
        BlobShadowManager::EyeTextureShader = isEnable;
    }
}

void SceneUtils::SetGlobalShadowCameraEnable(bool enable) {
    BlobShadowManager::ShadowCameraEnabled = enable;
}

void SceneUtils::SetGlobalShadowEnable(bool enable) {
    BlobShadowManager::ShadowsEnabled = enable;
}

void SceneUtils::SetGlobalShadowColor(float r, float g, float b, float a) {
    engine::Shader::SetGlobalColor("_ShadowColor", engine::Color(r, g, b, a));
}

void SceneUtils::SetLightProbeEnable(engine::SceneObject* object, bool enable) {
    if (!object) {
        return;
    }
    // Inactive children are left out and keep their earlier setting, so the call has to be
    // repeated once they become active.
    for (auto* renderer : object->GetComponentsInChildren<engine::SkinnedMeshRenderer>(false)) {
        renderer->lightProbeUsage =
            enable ? engine::LightProbeUsage::BlendProbes : engine::LightProbeUsage::Off;
    }
}

engine::Collider2D* SceneUtils::OverlapCircle(const engine::Vector2& point, float radius) {
    return engine::Physics2D::OverlapCircle(point, radius);
}

std::vector<engine::Collider2D*> SceneUtils::OverlapCircleAll(const engine::Vector2& point,
                                                              float radius) {
    return engine::Physics2D::OverlapCircleAll(point, radius);
}

std::vector<engine::Collider2D*> SceneUtils::OverlapCircleAll(const engine::Vector2& point,
                                                              float radius, int layerMask) {
    return engine::Physics2D::OverlapCircleAll(point, radius, layerMask);
}

engine::SceneObject* SceneUtils::RayCastIn3D(const engine::Ray& ray) {
    auto hit = engine::Physics::Raycast(ray);
    // Null covers both a ray that meets nothing and a hit that carries no collider.
    return hit && hit->collider ? hit->collider->GetSceneObject() : nullptr;
}

}  // namespace orv::render
