/*
 * Collects touch and key events from any thread in a queue and turns them into per-frame state.
 * Process ages the state of the previous frame, takes the queue and applies at most one change per
 * finger or key, putting the rest back for the next call. Only the queue and the pending
 * acceleration are shared under the mutex; the getters read the other fields without a lock, so
 * they belong on the thread that runs Process.
 */
#include "engine/Input.h"

#include <algorithm>
#include <mutex>
#include <set>
#include <stdexcept>
#include <string>

namespace orv::engine {

namespace {

struct InputEvent {
    enum class Kind { Begin, Move, End, Cancel, KeyDown, KeyUp } kind;
    // Fingers and keys share this field, so kind must be checked before it is used; Process keeps
    // separate sets of changed fingers and changed keys for the same reason.
    int id;  // finger id or key code
    Vector2 position;
};

struct InputState {
    std::mutex mutex;  // guards queue
    std::vector<InputEvent> queue;
    std::vector<Touch> touches;
    std::set<KeyCode> held, down, up;
    Vector3 pendingAcceleration;  // guarded by mutex
    Vector3 acceleration;
};

InputState& State() {
    static InputState state;
    return state;
}

void Queue(InputEvent event) {
    auto& state = State();
    std::lock_guard lock(state.mutex);
    state.queue.push_back(event);
}

// The pointer leads into the vector, so it is valid only until a touch is added or erased.
Touch* FindTouch(std::vector<Touch>& touches, int fingerId) {
    for (auto& touch : touches) {
        if (touch.fingerId == fingerId) {
            return &touch;
        }
    }
    return nullptr;
}

bool IsKey(InputEvent::Kind kind) {
    return kind == InputEvent::Kind::KeyDown || kind == InputEvent::Kind::KeyUp;
}

}  // namespace

int Input::touchCount() {
    return static_cast<int>(State().touches.size());
}

Touch Input::GetTouch(int index) {
    auto& touches = State().touches;
    if (index < 0 || index >= static_cast<int>(touches.size())) {
        throw std::out_of_range("Input::GetTouch: no touch number " + std::to_string(index));
    }
    return touches[index];
}

std::vector<Touch> Input::touches() {
    return State().touches;
}

void Input::BeginTouch(int fingerId, const Vector2& position) {
    Queue({InputEvent::Kind::Begin, fingerId, position});
}
void Input::MoveTouch(int fingerId, const Vector2& position) {
    Queue({InputEvent::Kind::Move, fingerId, position});
}
void Input::EndTouch(int fingerId, const Vector2& position) {
    Queue({InputEvent::Kind::End, fingerId, position});
}
void Input::CancelTouch(int fingerId) {
    // A cancel carries no position; Process leaves the touch where it was last seen.
    Queue({InputEvent::Kind::Cancel, fingerId, {}});
}
void Input::PressKey(KeyCode key) {
    Queue({InputEvent::Kind::KeyDown, static_cast<int>(key), {}});
}
void Input::ReleaseKey(KeyCode key) {
    Queue({InputEvent::Kind::KeyUp, static_cast<int>(key), {}});
}

bool Input::GetKey(KeyCode key) {
    return State().held.contains(key);
}
bool Input::GetKeyDown(KeyCode key) {
    return State().down.contains(key);
}
bool Input::GetKeyUp(KeyCode key) {
    return State().up.contains(key);
}
bool Input::anyKey() {
    return !State().held.empty() || touchCount() > 0;
}

void Input::Process() {
    auto& state = State();
    // Last frame's phases move on.
    std::erase_if(state.touches, [](const Touch& t) {
        return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
    });
    // Touches that ended were erased just above, so the survivors start at rest, and a move event
    // in this frame sets phase and delta again.
    for (auto& touch : state.touches) {
        touch.phase = TouchPhase::Stationary;
        touch.deltaPosition = Vector2();
    }
    // These two sets describe a single frame, while held lasts until the key is released.
    state.down.clear();
    state.up.clear();

    std::vector<InputEvent> events;
    {
        std::lock_guard lock(state.mutex);
        // Swapping keeps the lock short, and events injected from now on wait for the next call.
        events.swap(state.queue);
        state.acceleration = state.pendingAcceleration;
    }
    std::vector<InputEvent> later;
    std::set<int> changedFingers;
    std::set<int> changedKeys;
    for (const auto& event : events) {
        if (IsKey(event.kind)) {
            // A press and release queued together are split: this call shows the key as down, the
            // next one as up. Without this a quick tap would never be seen as held.
            if (!changedKeys.insert(event.id).second) {
                later.push_back(event);
                continue;
            }
            auto key = static_cast<KeyCode>(event.id);
            if (event.kind == InputEvent::Kind::KeyDown) {
                // A repeated press of a held key does not count as going down again, and releasing
                // a key that is not held does not count as going up.
                if (state.held.insert(key).second) {
                    state.down.insert(key);
                }
            } else if (state.held.erase(key) > 0) {
                state.up.insert(key);
            }
            continue;
        }
        Touch* touch = FindTouch(state.touches, event.id);
        bool changed = changedFingers.contains(event.id);
        if (changed) {
            if (event.kind == InputEvent::Kind::Move && touch &&
                touch->phase == TouchPhase::Moved) {
                // Merged moves add up their steps. From x = 10, moves to 14 and then 20 give
                // deltas of 4 and 4 + 6 = 10, the full distance of the frame.
                touch->deltaPosition = touch->deltaPosition + (event.position - touch->position);
                touch->position = event.position;
            } else {
                // With Begin, Move and End queued at once, the touch shows Began in this call,
                // Moved in the next and Ended in the third.
                later.push_back(event);
            }
            continue;
        }
        switch (event.kind) {
            case InputEvent::Kind::Begin:
                // A begin for a finger that is already down restarts the existing touch, so a
                // finger id never appears twice in the list.
                if (touch) {
                    touch->position = event.position;
                    touch->phase = TouchPhase::Began;
                } else {
                    state.touches.push_back({event.id, event.position, {}, TouchPhase::Began, 1});
                }
                break;
            case InputEvent::Kind::Move:
                if (!touch) {
                    // Continues the event loop, skipping the insert into changedFingers below: an
                    // event for an unknown finger does not use up that finger's change, and a
                    // Begin behind it still takes effect in this frame.
                    continue;
                }
                touch->deltaPosition = event.position - touch->position;
                touch->position = event.position;
                touch->phase = TouchPhase::Moved;
                break;
            case InputEvent::Kind::End:
                if (!touch) {
                    continue;
                }
                touch->deltaPosition = event.position - touch->position;
                touch->position = event.position;
                touch->phase = TouchPhase::Ended;
                break;
            case InputEvent::Kind::Cancel:
                if (!touch) {
                    continue;
                }
                touch->phase = TouchPhase::Canceled;
                break;
            default:
                break;
        }
        changedFingers.insert(event.id);
    }
    if (!later.empty()) {
        std::lock_guard lock(state.mutex);
        // Postponed events go ahead of those injected during this call, which keeps the order of
        // events for each finger and key.
        later.insert(later.end(), state.queue.begin(), state.queue.end());
        state.queue.swap(later);
    }
}

void Input::Reset() {
    auto& state = State();
    std::lock_guard lock(state.mutex);
    state.queue.clear();
    state.touches.clear();
    state.held.clear();
    state.down.clear();
    state.up.clear();
    // Both values are cleared, or the next Process would bring the old pending one back.
    state.pendingAcceleration = state.acceleration = Vector3();
}

Vector3 Input::acceleration() {
    return State().acceleration;
}

void Input::SetAcceleration(const Vector3& value) {
    auto& state = State();
    std::lock_guard lock(state.mutex);
    state.pendingAcceleration = value;
}

}  // namespace orv::engine
