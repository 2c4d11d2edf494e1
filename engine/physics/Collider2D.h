#pragma once
// 2D colliders: shapes in the world's x-y plane, placed by the object's
// position, its rotation about z and its scale. Listed class-wide like the
// 3D ones. Main thread only.

#include <vector>

#include "engine/math/Vector2.h"
#include "engine/scene/Component.h"

namespace orv::engine {

class Collider2D : public Component {
    ORV_TYPE(Collider2D, Component)
public:
    Collider2D() = default;
    Collider2D(const Collider2D& other)
        : Component(other),
          isTrigger(other.isTrigger),
          offset(other.offset),
          _enabled(other._enabled) {}
    ~Collider2D() override;

    bool isTrigger = false;
    // The shape's centre in local units.
    Vector2 offset;
    bool Enabled() const { return _enabled; }
    void SetEnabled(bool enabled) { _enabled = enabled; }
    bool Queryable() const;

    // Whether the shape and the disc of the world point and radius share a point.
    virtual bool OverlapsCircle(const Vector2& point, float radius) const = 0;

    static const std::vector<Collider2D*>& All() { return _all; }

protected:
    void OnAttached() override;

private:
    bool _enabled = true;
    static inline std::vector<Collider2D*> _all;
};

class BoxCollider2D final : public Collider2D {
    ORV_TYPE(BoxCollider2D, Collider2D)
public:
    Vector2 size = Vector2::one;
    bool OverlapsCircle(const Vector2& point, float radius) const override;
};

class CircleCollider2D final : public Collider2D {
    ORV_TYPE(CircleCollider2D, Collider2D)
public:
    float radius = 0.5f;
    bool OverlapsCircle(const Vector2& point, float radius) const override;
};

}  // namespace orv::engine
