#pragma once
// A shape that physics queries find. Colliders of either kind (3D, 2D) are
// listed class-wide while they belong to an object, as the platform's
// physics scene is one per player; queries skip disabled ones and those on
// inactive objects. Main thread only.

#include <vector>

#include "engine/math/Ray.h"
#include "engine/scene/Component.h"

namespace orv::engine {

struct RaycastHit;

class Collider : public Component {
    ORV_TYPE(Collider, Component)
public:
    Collider() = default;
    // A copy is listed once it joins its object.
    Collider(const Collider& other)
        : Component(other), isTrigger(other.isTrigger), _enabled(other._enabled) {}
    ~Collider() override;

    // Triggers are found by queries that include them.
    bool isTrigger = false;
    bool Enabled() const { return _enabled; }
    void SetEnabled(bool enabled) { _enabled = enabled; }
    // Enabled and on an object active in the hierarchy.
    bool Queryable() const;

    // The nearest point where the ray enters the shape within maxDistance.
    virtual bool Raycast(const Ray& ray, float maxDistance, RaycastHit& hit) const = 0;

    // Every collider that belongs to an object, in the order they joined.
    static const std::vector<Collider*>& All() { return _all; }

protected:
    void OnAttached() override;

private:
    bool _enabled = true;
    static inline std::vector<Collider*> _all;
};

}  // namespace orv::engine
