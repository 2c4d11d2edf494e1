#pragma once
// A component with an enabled flag and the lifecycle callbacks.
//
// Lifecycle (pinned by the engine tests):
// - Awake: once, when the behaviour is first on an object that is active in
//   the hierarchy (added to an active object, or its object activated), even
//   when the behaviour itself is disabled.
// - OnEnable: right after Awake, and every later time the behaviour becomes
//   enabled and active in the hierarchy.
// - Start: once, before the first FixedUpdate or Update the behaviour gets, at
//   the start of the fixed-step or update phase; a behaviour added during a
//   frame's updates gets Start in the next frame. A behaviour disabled before
//   its Start gets it when it is enabled again.
// - FixedUpdate (each fixed step), Update (each frame), LateUpdate (each
//   frame, after every Update): only to started, enabled behaviours on
//   active objects.
// - OnDisable: when the behaviour stops being enabled and active in the
//   hierarchy (disabled, object deactivated, or destroyed).
// - OnDestroy: when the behaviour or its object is destroyed, after
//   OnDisable; only to behaviours that got Awake.
// - OnApplicationPause(paused), OnApplicationQuit: to every behaviour on an
//   active object that got Awake.
// Callbacks of one phase run in creation order (a copy made by Instantiate is
// created when it is made). Activation runs an object's components in order,
// then its children; a callback that changes the hierarchy while it is walked
// affects the walk only from the next object on.
// Deactivating, disabling or destroying the behaviour stops its routines.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Routine.h"

namespace orv::engine {

class Player;

class Behaviour : public Component {
    ORV_TYPE(Behaviour, Component)
public:
    Behaviour() = default;
    // A copy keeps the enabled flag; it has had no callbacks and no routines.
    Behaviour(const Behaviour& other) : Component(other), _enabled(other._enabled) {}
    ~Behaviour() override;

    bool Enabled() const { return _enabled; }
    void SetEnabled(bool enabled);
    // Enabled, on an object active in the hierarchy, and not being destroyed.
    bool IsActiveAndEnabled() const;

    // Runs the routine's first step now and hosts the rest. A host that is not
    // active and enabled cannot start routines: the routine is dropped with a
    // console error and the handle is empty.
    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(const RoutineHandle& routine);
    void StopAllRoutines();
    int RunningRoutineCount() const { return static_cast<int>(_routines.size()); }

protected:
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    // The defaults take the behaviour off the per-frame lists, so only the
    // behaviours that override them cost anything per frame.
    virtual void FixedUpdate();
    virtual void Update();
    virtual void LateUpdate();
    // For a behaviour whose LateUpdate has nothing to do for now: off the
    // late list until it wants it again (it keeps its place in the order).
    void SetLateUpdateWanted(bool wanted);
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationPause(bool paused) { (void)paused; }
    virtual void OnApplicationQuit() {}
    // Camera callbacks: to behaviours on a rendering camera's object (the
    // camera calls them).
    virtual void OnPreCull() {}
    virtual void OnPreRender() {}
    virtual void OnPostRender() {}
    // A message sent to the object by name (SceneObject::SendMessage): true
    // when this behaviour handles that method.
    virtual bool OnMessage(std::string_view method, const std::string& argument) {
        (void)method;
        (void)argument;
        return false;
    }

    void DestroyNow() override;
    void OnAttached() override;
    // Brings the callbacks in line with the current state: Awake, OnEnable or
    // OnDisable as needed, then the per-frame lists.
    void RefreshActivation() override;

private:
    friend class Camera;
    friend class Player;
    friend class SceneObject;
    friend struct RoutineState;
    friend class RoutineScheduler;

    enum : std::uint8_t { kFixed = 1, kUpdate = 2, kLate = 4 };

    void UpdateCallLists();
    // Leaves the player's lists and stops the routines (destruction).
    void Teardown();
    // OnDestroy, once: a destruction started inside one (of this object, its
    // parent, the whole scene) does not raise it again.
    void NotifyDestroy();
    void RemoveRoutine(RoutineState* state);

    Player* _player = nullptr;
    std::vector<RoutineState*> _routines;
    bool _enabled = true;
    bool _awoken = false;
    bool _onEnabled = false;
    bool _started = false;
    bool _startQueued = false;
    bool _destroying = false;
    bool _destroyNotified = false;
    // Which per-frame callbacks the class overrides (cleared by the defaults)
    // and which lists the behaviour is on now.
    std::uint8_t _overrides = kFixed | kUpdate | kLate;
    std::uint8_t _listed = 0;
};

}  // namespace orv::engine
