#pragma once
// The base of everything the engine owns: scene objects, components, assets.
//
// Ownership: every object lives in a std::shared_ptr held by exactly one owner
// (a scene keeps its root objects, a transform its children, a scene object its
// components, a bundle its assets). Everybody else keeps a Ref<T>, a weak
// handle that reads as null once the object is destroyed or freed. Raw
// pointers returned by engine calls (GetComponent, AddComponent, Create, ...)
// are valid for the current call chain only; keep a Ref across frames.
//
// Destroy(obj) is deferred to the end of the frame: the object keeps working
// until then. DestroyImmediate(obj) destroys now: OnDestroy runs, the object
// leaves its owner, update lists and lookups, and every Ref reads null. Its
// memory (destructors, device resources) is released at once only outside
// any engine dispatch; a callback that destroys its own object, its parent or
// the whole scene leaves it in memory until the outermost dispatch (the
// frame, say) has ended (DispatchScope). Main thread only.

#include <atomic>
#include <cstddef>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>

#include "engine/Type.h"

namespace orv::engine {

class Scene;
class SceneObject;
class Transform;
template <class T>
class Ref;

class Object : public std::enable_shared_from_this<Object> {
public:
    static const Type& StaticType();
    virtual const Type& GetType() const { return StaticType(); }

    Object();
    // A copy is a new object: new instance id, not destroyed.
    Object(const Object& other);
    Object& operator=(const Object&) = delete;
    virtual ~Object();

    virtual const std::string& Name() const { return _name; }
    virtual void SetName(std::string name) { _name = std::move(name); }
    // Unique for the process; increases with creation order.
    long long GetInstanceID() const { return _instanceId; }
    // True once the object has been destroyed (its Ref reads as null).
    bool Destroyed() const { return _destroyed; }
    bool IsA(const Type& type) const { return GetType().IsA(type); }
    // Made by a script (engine::ScriptMade records it; the leak report counts
    // those still alive).
    bool ScriptMade() const { return _maker == Maker::Script; }
    // The id of the newest object of the process, from any thread: an object
    // with a higher id was created after it was read.
    static long long LastInstanceID() { return _lastInstanceId.load(std::memory_order_relaxed); }
    template <class T>
    bool IsA() const {
        return GetType().IsA(T::StaticType());
    }

    // Destroys at the end of the current frame (or of the next frame when no
    // frame is running). Null and already destroyed objects are ignored.
    static void Destroy(Object* object);
    static void DestroyImmediate(Object* object);
    // Keeps the object (a scene object, or a component's object) across scene
    // loads; for an object with a parent, its whole hierarchy is kept.
    static void DontDestroyOnLoad(Object* object);

    // A deep copy of a scene object or of a component's scene object, with
    // children and every component; references inside the copied tree point
    // into the copy. The copy is a root of the active scene placed where the
    // original is in the world, or a child of parent (keeping the original's
    // local placement, or its world placement when worldPositionStays). For a
    // component the copy's matching component is returned. Awake and OnEnable
    // of the copy run before this returns. The copy is named "<name>(Clone)".
    // Returns null for an object that is not part of a scene.
    static Object* Instantiate(Object* original, Transform* parent = nullptr,
                               bool worldPositionStays = false);
    template <class T>
    static T* Instantiate(T* original, Transform* parent = nullptr,
                          bool worldPositionStays = false) {
        return static_cast<T*>(
            Instantiate(static_cast<Object*>(original), parent, worldPositionStays));
    }
    // A copy of a scene object (a template in a bundle, say) as a root of
    // `scene`, keeping the original's name and local placement; Awake and
    // OnEnable run before it returns. Null when there is nothing to copy.
    static SceneObject* InstantiateInto(SceneObject* original, Scene& scene);
    // A copy of an object outside the scene (an asset such as a material);
    // the caller owns it. Null when the class cannot be copied.
    static std::shared_ptr<Object> CloneAsset(const Object& original);

    // Runs the pending Destroy calls, including those made while running
    // them. The player calls this at the end of every frame.
    static void ProcessPendingDestroys();
    static bool HasPendingDestroys();

protected:
    // The class's copy (ORV_TYPE implements it through the copy constructor).
    virtual std::shared_ptr<Object> CloneObject() const;
    // Destroys this object now: callbacks, then it leaves its owner. Runs once;
    // overrides call MarkDestroyed.
    virtual void DestroyNow() { MarkDestroyed(); }
    void MarkDestroyed() { _destroyed = true; }
    // An object that only goes with its owner (a transform with its scene
    // object, a scene with its unload) refuses Destroy and DestroyImmediate,
    // logging what was refused and what to do instead.
    virtual bool LivesWithOwner() const { return false; }
    virtual const char* RefusedDestroy() const { return "this object cannot be destroyed"; }
    bool DestroyPending() const { return _destroyPending; }

private:
    friend class SceneObject;
    friend class ScriptMade;
    enum class Maker : unsigned char { Unknown, Script, Framework };
    static inline std::atomic<long long> _lastInstanceId{0};

    std::string _name;
    long long _instanceId;
    bool _destroyed = false;
    bool _destroyPending = false;
    Maker _maker = Maker::Unknown;
};

// A weak handle to an engine object: null once the object is destroyed or
// freed. A Ref made inside the object's constructor (before a shared_ptr owns
// it) reads as null. Main thread only.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* object) : _ptr(object) {
        if (object) {
            _life = static_cast<const Object*>(object)->weak_from_this();
        }
    }
    Ref(const std::shared_ptr<T>& object) : Ref(object.get()) {}
    template <class U>
    requires std::is_convertible_v<U*, T*> Ref(const Ref<U>& other)
        : Ref(static_cast<T*>(other.Get())) {}

    T* Get() const {
        return (_ptr && !_life.expired() && !static_cast<const Object*>(_ptr)->Destroyed())
                   ? _ptr
                   : nullptr;
    }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    void Reset() {
        _ptr = nullptr;
        _life.reset();
    }

    // The object as a derived type, checked through its type record; null when
    // it is not one.
    template <class U>
    Ref<U> As() const {
        T* object = Get();
        if (object && static_cast<const Object*>(object)->GetType().IsA(U::StaticType())) {
            return Ref<U>(static_cast<U*>(object));
        }
        return {};
    }

    // Destroyed objects compare equal to null and to each other.
    template <class U>
    bool operator==(const Ref<U>& other) const {
        return static_cast<const Object*>(Get()) == static_cast<const Object*>(other.Get());
    }
    bool operator==(std::nullptr_t) const { return Get() == nullptr; }
    bool operator==(const T* other) const { return Get() == other; }

private:
    T* _ptr = nullptr;
    std::weak_ptr<const Object> _life;
};

// The object as a derived type, checked through its type record.
template <class U>
U* Cast(Object* object) {
    return object && object->GetType().IsA(U::StaticType()) ? static_cast<U*>(object) : nullptr;
}
template <class U>
const U* Cast(const Object* object) {
    return object && object->GetType().IsA(U::StaticType()) ? static_cast<const U*>(object)
                                                            : nullptr;
}

// Original-to-copy table of one Instantiate: components whose fields refer to
// other objects of the copied tree redirect them in RemapReferences.
class CloneMap {
public:
    void Add(const Object* original, Object* copy) { _map[original] = copy; }
    // The copy of the object, or the object itself when it was not copied.
    template <class T>
    Ref<T> Remap(const Ref<T>& reference) const {
        T* object = reference.Get();
        if (!object) {
            return {};
        }
        auto it = _map.find(static_cast<const Object*>(object));
        return it == _map.end() ? reference : Ref<T>(static_cast<T*>(it->second));
    }
    Object* Find(const Object* original) const {
        auto it = _map.find(original);
        return it == _map.end() ? nullptr : it->second;
    }

private:
    std::unordered_map<const Object*, Object*> _map;
};

}  // namespace orv::engine
