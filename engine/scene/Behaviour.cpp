/*
 * Drives a behaviour's lifecycle callbacks from a set of state flags. Enabling, activation changes
 * and destruction all go through RefreshActivation, which compares the wanted state with the
 * recorded one, raises the callbacks that are due and then brings the player's per-frame lists in
 * line. Each flag is set before its callback runs, so a callback that re-enters does not raise the
 * same one twice.
 */
#include "engine/scene/Behaviour.h"

#include <algorithm>
#include <exception>

#include "engine/CallGuarded.h"
#include "engine/Console.h"
#include "engine/DispatchScope.h"
#include "engine/Format.h"
#include "engine/scene/Player.h"
#include "engine/scene/RoutineScheduler.h"
#include "engine/scene/SceneObject.h"

namespace orv::engine {

Behaviour::~Behaviour() {
    // After DestroyNow this finds no routines and no player, and does nothing more.
    Teardown();
}

void Behaviour::SetEnabled(bool enabled) {
    if (_enabled == enabled) {
        return;
    }
    _enabled = enabled;
    RefreshActivation();
}

bool Behaviour::IsActiveAndEnabled() const {
    SceneObject* owner = GetSceneObject();
    return _enabled && !_destroying && !Destroyed() && owner && owner->ActiveInHierarchy();
}

void Behaviour::RefreshActivation() {
    SceneObject* owner = GetSceneObject();
    if (Destroyed() || !owner) {
        return;
    }
    // The callbacks may destroy this behaviour or its object.
    DispatchScope dispatch;
    if (!_awoken && !_destroying && owner->ActiveInHierarchy()) {
        _awoken = true;
        CallGuarded(*this, "Awake", [this] { Awake(); });
    }
    // Worked out after Awake, which may have disabled or destroyed this behaviour; OnEnable is
    // then skipped.
    bool shouldBeEnabled = IsActiveAndEnabled();
    if (shouldBeEnabled && !_onEnabled) {
        _onEnabled = true;
        CallGuarded(*this, "OnEnable", [this] { OnEnable(); });
        // OnEnable may have disabled the behaviour again, hence the second look at _onEnabled.
        if (_onEnabled && !_started && !_startQueued && _player) {
            _startQueued = true;
            _player->QueueStart(this);
        }
    } else if (!shouldBeEnabled && _onEnabled) {
        _onEnabled = false;
        StopAllRoutines();
        CallGuarded(*this, "OnDisable", [this] { OnDisable(); });
    }
    UpdateCallLists();
}

void Behaviour::UpdateCallLists() {
    std::uint8_t wanted = (_player && _started && _onEnabled && !Destroyed()) ? _overrides : 0;
    // Only differing bits are touched: wanted 6 and listed 2 give 4, so just the late list
    // changes.
    std::uint8_t changed = wanted ^ _listed;
    if (changed == 0) {
        return;
    }
    auto apply = [&](std::uint8_t bit, CallList<Behaviour>& list) {
        if (changed & bit) {
            if (wanted & bit) {
                list.Insert(GetInstanceID(), this);
            } else {
                list.Remove(GetInstanceID());
            }
        }
    };
    // _player is set here: without one, wanted and _listed are both 0 and the method has returned.
    apply(kFixed, _player->_fixed);
    apply(kUpdate, _player->_update);
    apply(kLate, _player->_late);
    _listed = wanted;
}

void Behaviour::FixedUpdate() {
    // An override that calls this base version also leaves the list.
    _overrides &= ~kFixed;
    UpdateCallLists();
}

void Behaviour::Update() {
    _overrides &= ~kUpdate;
    UpdateCallLists();
}

void Behaviour::LateUpdate() {
    _overrides &= ~kLate;
    UpdateCallLists();
}

void Behaviour::SetLateUpdateWanted(bool wanted) {
    if (wanted) {
        _overrides |= kLate;
    } else {
        _overrides &= ~kLate;
    }
    UpdateCallLists();
}

void Behaviour::OnAttached() {
    _player = Player::Current();
    if (_player) {
        _player->RegisterBehaviour(this);
    }
}

void Behaviour::Teardown() {
    StopAllRoutines();
    if (_player) {
        _player->UnregisterBehaviour(this);
        _player = nullptr;
    }
    _listed = 0;
}

void Behaviour::NotifyDestroy() {
    if (_awoken && !_destroyNotified) {
        _destroyNotified = true;
        CallGuarded(*this, "OnDestroy", [this] { OnDestroy(); });
    }
}

void Behaviour::DestroyNow() {
    if (Destroyed()) {
        return;
    }
    _destroying = true;
    // With _destroying set this raises OnDisable if it is due. It must come before
    // Component::DestroyNow, since RefreshActivation does nothing once the behaviour is marked
    // destroyed.
    RefreshActivation();
    NotifyDestroy();
    Teardown();
    Component::DestroyNow();
}

RoutineHandle Behaviour::StartRoutine(Routine routine) {
    if (!routine.Valid()) {
        return {};
    }
    if (!IsActiveAndEnabled() || !_player) {
        Console::LogError(Format(
            "StartRoutine: {0} is not active and enabled; the routine does not run", Name()));
        return {};
    }
    return _player->Routines().Start(this, routine.Release());
}

void Behaviour::StopRoutine(const RoutineHandle& routine) {
    RoutineState* state = routine._state;
    if (state && state->host == this) {
        state->scheduler->Stop(state);
    }
}

void Behaviour::StopAllRoutines() {
    // Reads the last entry afresh each time, as stopping a routine changes the list.
    while (!_routines.empty()) {
        RoutineState* state = _routines.back();
        state->scheduler->Stop(state);
    }
}

void Behaviour::RemoveRoutine(RoutineState* state) {
    std::erase(_routines, state);
}

}  // namespace orv::engine
