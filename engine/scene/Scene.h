#pragma once
// A scene: the root objects it owns, in the order they were added, and the
// lighting it brings (applied while it is the active scene). The player keeps
// every loaded scene, the active one among them, and the scene of objects
// kept across loads. A scene is an engine object so that scripts can hold it:
// once unloaded it is destroyed and its Refs read null. Only the player (and
// SceneManager) make and unload scenes; Destroy refuses them.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/Object.h"
#include "engine/scene/SceneLighting.h"

namespace orv::engine {

class SceneObject;

class Scene final : public Object {
    ORV_TYPE(Scene, Object)
public:
    explicit Scene(std::string name) { SetName(std::move(name)); }
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;
    ~Scene() override;

    int RootCount() const { return static_cast<int>(_roots.size()); }
    std::vector<SceneObject*> GetRootSceneObjects() const;
    // True while the player holds it (not yet unloaded).
    bool IsLoaded() const { return !Destroyed(); }
    // The asset path it was loaded from ("" for scenes made in code).
    const std::string& Path() const { return _path; }

    // The lighting the scene brings, if any (a scene asset's "lighting").
    const std::optional<SceneLighting>& Lighting() const { return _lighting; }
    void SetLighting(std::optional<SceneLighting> lighting) { _lighting = std::move(lighting); }

protected:
    bool LivesWithOwner() const override { return true; }
    const char* RefusedDestroy() const override {
        return "a scene cannot be destroyed; unload it (SceneManager.UnloadSceneAsync)";
    }

private:
    friend class SceneObject;
    friend class Transform;
    friend class Player;
    friend class Object;
    friend class SceneManager;

    void AddRoot(std::shared_ptr<SceneObject> object);
    std::shared_ptr<SceneObject> RemoveRoot(SceneObject* object);
    // Destroys every root now (callbacks included).
    void DestroyAll();
    // After its objects are gone: its Refs read null.
    void MarkUnloaded();

    std::string _path;
    // The asset name a load asked for (lookups by name accept it).
    std::string _loadedAs;
    std::optional<SceneLighting> _lighting;
    std::vector<std::shared_ptr<SceneObject>> _roots;
};

}  // namespace orv::engine
