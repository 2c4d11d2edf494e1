#pragma once
// The player's rendering phase: every enabled camera by depth draws its
// culled, sorted renderers and the frame's submitted draws into its target
// (the screen or its render texture), through the post-image hook when it
// has one; then the screen is presented and the submissions are dropped.
// The player runs it as its render hook of order kCameraOrder, so hooks of
// a lower order (the UI toolkit's panel pass) submit before the cameras
// draw and higher ones see the finished frame. Main thread only.

#include <functional>

#include "engine/Event.h"

namespace orv::engine {

class Camera;

class RenderPhase {
public:
    static constexpr float kCameraOrder = 0.0f;

    // Clears the screen to opaque black, then cameras, present, and the
    // after-present listeners. Touches the device only when a camera
    // renders or a device is running.
    static void RenderCameras();
    // Draws one camera now (Camera::Render calls this through the camera's
    // renderer slot, which the first call of Install fills).
    static void RenderCamera(Camera& camera);
    // Makes the render layer the cameras' renderer. Idempotent.
    static void Install();

    // Called after each present with the number of the frame (captures).
    static EventHandle AddPresentListener(std::function<void(int frame)> listener);
    static void RemovePresentListener(EventHandle handle);
};

}  // namespace orv::engine
