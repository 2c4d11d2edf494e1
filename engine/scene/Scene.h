#pragma once
// A scene: the root objects it owns, in the order they were added. The player
// keeps the active scene and the scene of objects kept across loads.

#include <memory>
#include <string>
#include <vector>

namespace orv::engine {

class SceneObject;

class Scene {
public:
    explicit Scene(std::string name) : _name(std::move(name)) {}
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;
    ~Scene();

    const std::string& Name() const { return _name; }
    int RootCount() const { return static_cast<int>(_roots.size()); }
    std::vector<SceneObject*> GetRootSceneObjects() const;

private:
    friend class SceneObject;
    friend class Transform;
    friend class Player;
    friend class Object;

    void AddRoot(std::shared_ptr<SceneObject> object);
    std::shared_ptr<SceneObject> RemoveRoot(SceneObject* object);
    // Destroys every root now (callbacks included).
    void DestroyAll();

    std::string _name;
    std::vector<std::shared_ptr<SceneObject>> _roots;
};

}  // namespace orv::engine
