#pragma once
// The scripts' toolbox around scenes: asynchronous loading and unloading
// with callbacks (raising the texture upload time slice while scenes load),
// scene queries, the blob shadows' global switches, a global shadow colour,
// light-probe use, and 2D and 3D physics queries. Class-wide; main thread
// only.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/app/Managers.h"
#include "engine/math/Ray.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/physics/Collider2D.h"
#include "engine/scene/SceneManager.h"

namespace orv::engine {
class Scene;
class SceneObject;
}  // namespace orv::engine

namespace orv::render {

class SceneUtils {
public:
    using SceneLoadedDelegate = std::function<void(engine::Scene*, engine::LoadSceneMode)>;
    using SceneUnloadedDelegate = std::function<void(engine::Scene*)>;

    // Called for every scene that loads (or unloads) until replaced or reset.
    static inline SceneLoadedDelegate SceneLoadedCallback;
    static inline SceneUnloadedDelegate SceneUnloadedCallback;
    // Texture upload time slices in milliseconds: the one to restore, and
    // the one used while scenes load.
    static inline int asyncUploadTimeSliceBackup = 2;
    static inline int asyncUploadTimeSliceLoadScene = 8;

    // Clears both callbacks; a raised time slice goes back.
    static void Reset();
    // Its step of the application's reset order (Reset; no run step).
    static IManager& ResetSlot();

    // Raises the upload time slice (remembering the one to restore when no
    // other load is under way), keeps the callback and starts the load. Null
    // when the scene cannot be found (the time slice is left alone).
    static std::shared_ptr<engine::SceneOperation> LoadScene(const std::string& sceneName,
                                                             engine::LoadSceneMode mode,
                                                             SceneLoadedDelegate callback);
    static std::shared_ptr<engine::SceneOperation> UnloadScene(const std::string& sceneName,
                                                               SceneUnloadedDelegate callback);
    static engine::Scene* CreateScene(const std::string& sceneName);
    static bool SetActiveScene(engine::Scene* scene);
    static engine::Scene* GetSceneByName(const std::string& sceneName);
    static int GetSceneCount();
    static engine::Scene* GetSceneAt(int index);
    static void MoveSceneObjectToScene(engine::SceneObject* object, engine::Scene* scene);
    // Does nothing for a scene that is not loaded.
    static void MoveSceneObjectToScene(engine::SceneObject* object, const std::string& sceneName);
    static bool HasLoadedScene(const std::string& sceneName);

    static void SetGlobalShadowDirAndShader(const engine::Vector3& dir, bool isEnable);
    static void SetGlobalShadowCameraEnable(bool enable);
    static void SetGlobalShadowEnable(bool enable);
    // The global shader colour "_ShadowColor".
    static void SetGlobalShadowColor(float r, float g, float b, float a);
    // Every active skinned mesh renderer under the object blends light
    // probes, or uses none.
    static void SetLightProbeEnable(engine::SceneObject* object, bool enable);

    static engine::Collider2D* OverlapCircle(const engine::Vector2& point, float radius);
    static std::vector<engine::Collider2D*> OverlapCircleAll(const engine::Vector2& point,
                                                             float radius);
    static std::vector<engine::Collider2D*> OverlapCircleAll(const engine::Vector2& point,
                                                             float radius, int layerMask);
    // The object of the 3D collider the ray enters first, or null.
    static engine::SceneObject* RayCastIn3D(const engine::Ray& ray);

    // Loads started here that have not loaded yet.
    static int PendingLoads() { return _pendingLoads; }

private:
    static void Subscribe();
    static void OnSceneLoaded(engine::Scene* scene, engine::LoadSceneMode mode);
    static void OnSceneUnloaded(engine::Scene* scene);
    static void RestoreTimeSlice();

    static inline int _pendingLoads = 0;
};

}  // namespace orv::render
