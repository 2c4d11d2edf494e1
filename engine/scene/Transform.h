#pragma once
// Placement and hierarchy of a scene object: local position, rotation and
// scale relative to the parent, and the children, which it owns, in order.
// World values are derived from the chain of parents on each call.

#include <memory>
#include <string_view>
#include <vector>

#include "engine/math/Matrix4x4.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/scene/Component.h"

namespace orv::engine {

class SceneObject;

enum class Space { World, Self };

class Transform final : public Component {
    ORV_TYPE(Transform, Component)
public:
    Transform() = default;
    // A copy has the local placement and no parent or children.
    Transform(const Transform& other);

    // Hierarchy.
    Transform* Parent() const { return _parent; }
    // Moves the object under parent (null: a root of its scene). With
    // worldPositionStays the world placement is kept (scale as far as a chain
    // of rotations and scales allows), else the local values. Refuses, with a
    // console error, a parent that is this transform or one of its children.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    Transform* Root() const;
    int ChildCount() const { return static_cast<int>(_children.size()); }
    // Null when index is not a child number.
    Transform* GetChild(int index) const;
    // A direct child by name, or a descendant by a path of names ("a/b").
    // Null when absent.
    Transform* Find(std::string_view path) const;
    bool IsChildOf(const Transform* parent) const;
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling();
    // Makes every child a root, keeping its world placement.
    void DetachChildren();
    // Adopts an object that belongs to nobody yet (one being built from a
    // template) as the last child, keeping its local placement.
    void AddDetachedChild(std::shared_ptr<SceneObject> child);

    // Local placement.
    const Vector3& LocalPosition() const { return _localPosition; }
    void SetLocalPosition(const Vector3& position) { _localPosition = position; }
    const Quaternion& LocalRotation() const { return _localRotation; }
    void SetLocalRotation(const Quaternion& rotation) { _localRotation = rotation; }
    const Vector3& LocalScale() const { return _localScale; }
    void SetLocalScale(const Vector3& scale) { _localScale = scale; }
    Vector3 LocalEulerAngles() const { return _localRotation.eulerAngles(); }
    void SetLocalEulerAngles(const Vector3& angles) { _localRotation = Quaternion::Euler(angles); }

    // World placement.
    Vector3 Position() const;
    void SetPosition(const Vector3& position);
    Quaternion Rotation() const;
    void SetRotation(const Quaternion& rotation);
    Vector3 EulerAngles() const { return Rotation().eulerAngles(); }
    void SetEulerAngles(const Vector3& angles) { SetRotation(Quaternion::Euler(angles)); }
    // The world scale as far as rotations and non-uniform scales allow.
    Vector3 LossyScale() const;
    void SetPositionAndRotation(const Vector3& position, const Quaternion& rotation);

    Vector3 Forward() const { return Rotation() * Vector3::forward; }
    Vector3 Right() const { return Rotation() * Vector3::right; }
    Vector3 Up() const { return Rotation() * Vector3::up; }

    Matrix4x4 LocalToWorldMatrix() const;
    Matrix4x4 WorldToLocalMatrix() const { return LocalToWorldMatrix().inverse(); }
    Vector3 TransformPoint(const Vector3& point) const;
    Vector3 InverseTransformPoint(const Vector3& point) const;
    // Rotation only.
    Vector3 TransformDirection(const Vector3& direction) const { return Rotation() * direction; }
    Vector3 InverseTransformDirection(const Vector3& direction) const;
    // Rotation and scale.
    Vector3 TransformVector(const Vector3& vector) const;
    Vector3 InverseTransformVector(const Vector3& vector) const;

    void Translate(const Vector3& translation, Space relativeTo = Space::Self);
    void Rotate(const Vector3& eulerAngles, Space relativeTo = Space::Self);
    void Rotate(const Vector3& axis, float angle, Space relativeTo = Space::Self);
    void RotateAround(const Vector3& point, const Vector3& axis, float angle);
    // Turns the forward axis towards a world point.
    void LookAt(const Vector3& worldPosition, const Vector3& worldUp = Vector3::up);
    void LookAt(const Transform& target, const Vector3& worldUp = Vector3::up) {
        LookAt(target.Position(), worldUp);
    }

protected:
    void DestroyNow() override;
    bool LivesWithOwner() const override { return true; }
    const char* RefusedDestroy() const override {
        return "a transform cannot be destroyed; destroy its scene object";
    }

private:
    friend class SceneObject;
    friend class Object;
    friend class Scene;

    // Moves child ownership without callbacks or placement changes.
    void AttachChild(std::shared_ptr<SceneObject> child, int index = -1);
    std::shared_ptr<SceneObject> DetachChild(SceneObject* child);

    Transform* _parent = nullptr;
    std::vector<std::shared_ptr<SceneObject>> _children;
    Vector3 _localPosition;
    Quaternion _localRotation;
    Vector3 _localScale = Vector3::one;
};

}  // namespace orv::engine
