#pragma once
// Touches and keys, injected by tests and by the program and moved through
// their phases by the player once per frame (before the updates). Injection
// is thread-safe; reading is for the main thread.
//
// A touch that began shows Began for one frame, then Stationary unless it
// moved (Moved, with deltaPosition); an ended touch shows Ended for one frame
// and is gone in the next. A finger changes phase at most once per frame:
// a second event for it in the same frame waits for the next one (several
// moves in one frame merge into one), so no began or ended phase is lost.

#include <vector>

#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace orv::engine {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;
    Vector2 position;
    Vector2 deltaPosition;
    TouchPhase phase = TouchPhase::Began;
    int tapCount = 1;
};

enum class KeyCode {
    None,
    Backspace,
    Tab,
    Return,
    Escape,
    Space,
    Delete,
    UpArrow,
    DownArrow,
    LeftArrow,
    RightArrow,
    Alpha0,
    Alpha1,
    Alpha2,
    Alpha3,
    Alpha4,
    Alpha5,
    Alpha6,
    Alpha7,
    Alpha8,
    Alpha9,
    A,
    B,
    C,
    D,
    E,
    F,
    G,
    H,
    I,
    J,
    K,
    L,
    M,
    N,
    O,
    P,
    Q,
    R,
    S,
    T,
    U,
    V,
    W,
    X,
    Y,
    Z,
    F1,
    F2,
    F3,
    F4,
    F5,
    F6,
    F7,
    F8,
    F9,
    F10,
    F11,
    F12,
    LeftShift,
    RightShift,
    LeftControl,
    RightControl,
    LeftAlt,
    RightAlt,
    Menu,
};

class Input {
public:
    // The touches of this frame, in the order they began.
    static int touchCount();
    // Throws std::out_of_range for a number outside 0..touchCount()-1.
    static Touch GetTouch(int index);
    static std::vector<Touch> touches();

    static void BeginTouch(int fingerId, const Vector2& position);
    static void MoveTouch(int fingerId, const Vector2& position);
    static void EndTouch(int fingerId, const Vector2& position);
    static void CancelTouch(int fingerId);

    static void PressKey(KeyCode key);
    static void ReleaseKey(KeyCode key);
    // Held this frame; went down this frame; went up this frame.
    static bool GetKey(KeyCode key);
    static bool GetKeyDown(KeyCode key);
    static bool GetKeyUp(KeyCode key);
    static bool anyKey();

    // The device's acceleration in units of gravity (x sideways, y up the
    // screen, z out of it); zero on a device without an accelerometer. A
    // value set now is seen from the next input phase.
    static Vector3 acceleration();
    static void SetAcceleration(const Vector3& value);

    // The frame's input phase (the player calls it).
    static void Process();
    // No touches, no keys, nothing queued (a new player does this).
    static void Reset();
};

}  // namespace orv::engine
