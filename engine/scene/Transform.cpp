/*
 * Keeps the tree of scene objects and converts between local and world placement. Only local
 * values are stored; world values are recomputed by walking the _parent pointers, so moving a
 * parent moves its descendants without touching them. A parent's _children list owns the child
 * objects while _parent is a plain back pointer, and AttachChild and DetachChild change the two
 * together. SetParent builds on them: it reads the world placement, moves ownership, restores the
 * placement and only then updates the active state.
 */
#include "engine/scene/Transform.h"

#include <algorithm>

#include "engine/Console.h"
#include "engine/Format.h"
#include "engine/scene/Player.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"

namespace orv::engine {

namespace {
// An axis scaled to zero has no inverse, so it yields 0 instead of infinity or NaN: 6 / 2 gives 3,
// 6 / 0 gives 0.
float SafeDivide(float a, float b) {
    return b == 0.0f ? 0.0f : a / b;
}
Vector3 SafeDivide(const Vector3& a, const Vector3& b) {
    return {SafeDivide(a.x, b.x), SafeDivide(a.y, b.y), SafeDivide(a.z, b.z)};
}
}  // namespace

Transform::Transform(const Transform& other)
    : Component(other),
      _localPosition(other._localPosition),
      _localRotation(other._localRotation),
      _localScale(other._localScale) {}

void Transform::DestroyNow() {
    Console::LogError("Destroy: a transform cannot be destroyed; destroy its scene object");
}

Transform* Transform::Root() const {
    const Transform* t = this;
    while (t->_parent) {
        t = t->_parent;
    }
    return const_cast<Transform*>(t);
}

Transform* Transform::GetChild(int index) const {
    if (index < 0 || index >= ChildCount()) {
        return nullptr;
    }
    return _children[index]->GetTransform();
}

// Takes one name per turn, going down a level each time. The first live child with a matching name
// is final: if two children are called "a" and only the second has a "b", "a/b" gives null.
Transform* Transform::Find(std::string_view path) const {
    if (path.empty()) {
        return nullptr;
    }
    const Transform* current = this;
    while (true) {
        auto slash = path.find('/');
        std::string_view name = path.substr(0, slash);
        const Transform* next = nullptr;
        for (auto& child : current->_children) {
            if (!child->Destroyed() && child->Name() == name) {
                next = child->GetTransform();
                break;
            }
        }
        if (!next) {
            return nullptr;
        }
        if (slash == std::string_view::npos) {
            return const_cast<Transform*>(next);
        }
        current = next;
        path = path.substr(slash + 1);
    }
}

// A transform counts as a child of itself, which lets SetParent refuse both itself and its
// descendants with one test. A null parent gives false.
bool Transform::IsChildOf(const Transform* parent) const {
    for (const Transform* t = this; t; t = t->_parent) {
        if (t == parent) {
            return true;
        }
    }
    return false;
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    SceneObject* object = GetSceneObject();
    if (!object || object->Destroyed() || parent == _parent) {
        return;
    }
    if (parent && (parent->Destroyed() || parent->IsChildOf(this))) {
        Console::LogError(
            Format("SetParent: {0} cannot be placed under {1}", Name(), parent->Name()));
        return;
    }
    // The scene and the world values must be read before detaching, because they come from the
    // current chain of parents.
    Scene* scene = object->GetScene();
    Vector3 position = Position();
    Quaternion rotation = Rotation();
    Vector3 scale = LossyScale();
    std::shared_ptr<SceneObject> owned = object->DetachFromOwner();
    if (!owned) {
        // An object outside any scene (a template being built): its holder
        // shares it with the new parent until it lets go.
        owned = std::static_pointer_cast<SceneObject>(object->shared_from_this());
    }
    if (parent) {
        parent->AttachChild(std::move(owned));
    } else if (scene) {
        scene->AddRoot(std::move(owned));
    } else if (Player* player = Player::Current()) {
        player->ActiveScene().AddRoot(std::move(owned));
    }
    if (worldPositionStays) {
        // The setters convert through the new _parent, so they must run after the attachment. The
        // scale is divided per axis: a world scale of 4 under a parent scale of 2 becomes a local
        // 2, and a zero parent axis gives 0.
        SetPosition(position);
        SetRotation(rotation);
        _localScale = parent ? SafeDivide(scale, parent->LossyScale()) : scale;
    }
    // A root can be active only when a scene holds it. Propagation comes last so that callbacks
    // see the final parent and placement.
    bool parentActive =
        parent ? parent->GetSceneObject()->ActiveInHierarchy() : object->_scene != nullptr;
    object->PropagateActive(parentActive);
}

void Transform::AddDetachedChild(std::shared_ptr<SceneObject> child) {
    // Beyond null, destroyed or already owned objects, this refuses the object itself and the root
    // above it, since either would close a cycle that the parent walks could never leave.
    if (!child || child->Destroyed() || child->GetTransform()->_parent || child->_scene ||
        child.get() == GetSceneObject() || IsChildOf(child->GetTransform())) {
        Console::LogError("AddDetachedChild: the object already has an owner");
        return;
    }
    // The move below empties child, so the raw pointer is kept for the propagation; the _children
    // list now keeps the object alive.
    SceneObject* raw = child.get();
    AttachChild(std::move(child));
    raw->PropagateActive(GetSceneObject()->ActiveInHierarchy());
}

// Clears _scene because only roots carry it. An index outside the current children, including the
// default -1, appends. The caller must have detached the child from its former owner.
void Transform::AttachChild(std::shared_ptr<SceneObject> child, int index) {
    child->_scene = nullptr;
    child->GetTransform()->_parent = this;
    if (index < 0 || index >= ChildCount()) {
        _children.push_back(std::move(child));
    } else {
        _children.insert(_children.begin() + index, std::move(child));
    }
}

// Hands ownership to the caller, who must keep or reattach the pointer. Null means the object is
// not a direct child.
std::shared_ptr<SceneObject> Transform::DetachChild(SceneObject* child) {
    auto it =
        std::find_if(_children.begin(), _children.end(),
                     [child](const std::shared_ptr<SceneObject>& c) { return c.get() == child; });
    if (it == _children.end()) {
        return nullptr;
    }
    std::shared_ptr<SceneObject> owned = std::move(*it);
    _children.erase(it);
    owned->GetTransform()->_parent = nullptr;
    return owned;
}

// The result 0 stands for the first sibling but also for an object with neither parent nor scene.
int Transform::GetSiblingIndex() const {
    SceneObject* object = GetSceneObject();
    const std::vector<std::shared_ptr<SceneObject>>* siblings = nullptr;
    if (_parent) {
        siblings = &_parent->_children;
    } else if (object && object->_scene) {
        siblings = &object->_scene->_roots;
    }
    if (!siblings) {
        return 0;
    }
    for (std::size_t i = 0; i < siblings->size(); ++i) {
        if ((*siblings)[i].get() == object) {
            return static_cast<int>(i);
        }
    }
    return 0;
}

void Transform::SetSiblingIndex(int index) {
    SceneObject* object = GetSceneObject();
    std::vector<std::shared_ptr<SceneObject>>* siblings = nullptr;
    if (_parent) {
        siblings = &_parent->_children;
    } else if (object && object->_scene) {
        siblings = &object->_scene->_roots;
    }
    if (!siblings || siblings->empty()) {
        return;
    }
    int from = GetSiblingIndex();
    // The target is the index after removal. In [A, B, C], moving A to 2 first leaves [B, C], then
    // inserts at 2 for [B, C, A]; size - 1 is thus still a valid insertion point.
    int to = std::clamp(index, 0, static_cast<int>(siblings->size()) - 1);
    auto owned = std::move((*siblings)[from]);
    siblings->erase(siblings->begin() + from);
    siblings->insert(siblings->begin() + to, std::move(owned));
}

void Transform::SetAsLastSibling() {
    // Relies on the clamp in SetSiblingIndex to bring this large number down to the last index.
    SetSiblingIndex(1 << 30);
}

void Transform::DetachChildren() {
    // SetParent removes each child from _children, so the loop runs over a copy of the list.
    auto children = _children;
    for (auto& child : children) {
        child->GetTransform()->SetParent(nullptr, true);
    }
}

Vector3 Transform::Position() const {
    return TransformPoint(Vector3::zero);
}

void Transform::SetPosition(const Vector3& position) {
    _localPosition = _parent ? _parent->InverseTransformPoint(position) : position;
}

Quaternion Transform::Rotation() const {
    Quaternion rotation = _localRotation;
    for (const Transform* t = _parent; t; t = t->_parent) {
        // Parents multiply from the left, so the product runs from the root down to this
        // transform.
        rotation = t->_localRotation * rotation;
    }
    return rotation;
}

void Transform::SetRotation(const Quaternion& rotation) {
    _localRotation = _parent ? Quaternion::Inverse(_parent->Rotation()) * rotation : rotation;
}

void Transform::SetPositionAndRotation(const Vector3& position, const Quaternion& rotation) {
    SetPosition(position);
    SetRotation(rotation);
}

// Multiplies the scales per axis and ignores rotations: a local (3, 1, 1) under (2, 1, 1) gives
// (6, 1, 1) even if the child is turned.
Vector3 Transform::LossyScale() const {
    Vector3 scale = _localScale;
    for (const Transform* t = _parent; t; t = t->_parent) {
        scale = Vector3::Scale(t->_localScale, scale);
    }
    return scale;
}

Matrix4x4 Transform::LocalToWorldMatrix() const {
    Matrix4x4 matrix = Matrix4x4::TRS(_localPosition, _localRotation, _localScale);
    for (const Transform* t = _parent; t; t = t->_parent) {
        matrix = Matrix4x4::TRS(t->_localPosition, t->_localRotation, t->_localScale) * matrix;
    }
    return matrix;
}

// Each level scales, then rotates, then translates. Without rotation, x = 1 at scale 2 and
// position 10 becomes 12.
Vector3 Transform::TransformPoint(const Vector3& point) const {
    Vector3 p = point;
    for (const Transform* t = this; t; t = t->_parent) {
        p = t->_localPosition + t->_localRotation * Vector3::Scale(t->_localScale, p);
    }
    return p;
}

Vector3 Transform::InverseTransformPoint(const Vector3& point) const {
    // Undo the chain from the root down to this transform.
    Vector3 p = _parent ? _parent->InverseTransformPoint(point) : point;
    // Reverses the steps of TransformPoint: 12 minus 10, rotated back, divided by 2 gives 1. A
    // coordinate on a zero-scaled axis cannot be recovered and becomes 0.
    return SafeDivide(Quaternion::Inverse(_localRotation) * (p - _localPosition), _localScale);
}

Vector3 Transform::InverseTransformDirection(const Vector3& direction) const {
    return Quaternion::Inverse(Rotation()) * direction;
}

// Same walk as TransformPoint without the positions, so the result does not depend on where the
// transforms stand.
Vector3 Transform::TransformVector(const Vector3& vector) const {
    Vector3 v = vector;
    for (const Transform* t = this; t; t = t->_parent) {
        v = t->_localRotation * Vector3::Scale(t->_localScale, v);
    }
    return v;
}

Vector3 Transform::InverseTransformVector(const Vector3& vector) const {
    Vector3 v = _parent ? _parent->InverseTransformVector(vector) : vector;
    return SafeDivide(Quaternion::Inverse(_localRotation) * v, _localScale);
}

void Transform::Translate(const Vector3& translation, Space relativeTo) {
    if (relativeTo == Space::World) {
        SetPosition(Position() + translation);
    } else {
        // The direction is rotated but not scaled, so the distance is in world units even under a
        // scaled parent.
        SetPosition(Position() + TransformDirection(translation));
    }
}

void Transform::Rotate(const Vector3& eulerAngles, Space relativeTo) {
    Quaternion rotation = Quaternion::Euler(eulerAngles);
    if (relativeTo == Space::Self) {
        // Multiplying on the right turns about the object's own axes; the other branch multiplies
        // the world rotation on the left to turn about world axes.
        _localRotation = _localRotation * rotation;
    } else {
        SetRotation(rotation * Rotation());
    }
}

void Transform::Rotate(const Vector3& axis, float angle, Space relativeTo) {
    Quaternion rotation = Quaternion::AngleAxis(angle, axis);
    if (relativeTo == Space::Self) {
        _localRotation = _localRotation * rotation;
    } else {
        SetRotation(rotation * Rotation());
    }
}

void Transform::RotateAround(const Vector3& point, const Vector3& axis, float angle) {
    Quaternion rotation = Quaternion::AngleAxis(angle, axis);
    // Rotates the offset from the point: at (1, 0, 0), half a turn about the up axis through the
    // origin leads to (-1, 0, 0). The orientation then turns by the same amount.
    SetPosition(point + rotation * (Position() - point));
    SetRotation(rotation * Rotation());
}

void Transform::LookAt(const Vector3& worldPosition, const Vector3& worldUp) {
    Vector3 direction = worldPosition - Position();
    // A target at the transform's own position gives no direction, so the rotation is kept.
    if (direction.sqrMagnitude() == 0.0f) {
        return;
    }
    SetRotation(Quaternion::LookRotation(direction, worldUp));
}

}  // namespace orv::engine
