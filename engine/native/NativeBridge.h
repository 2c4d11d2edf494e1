#pragma once
// The bridge to the app's native side. The framework calls methods of the
// current activity; the native side answers by naming a scene object, one of
// its entry points and a text. Answers are handed to the main thread and
// delivered at the start of the next frame as a message to that object
// (SceneObject::SendMessage), so they never arrive in the middle of a call.

#include <memory>
#include <string>

#include "engine/native/NativeActivity.h"

namespace orv::engine {

class NativeBridge {
public:
    // The current activity, shared with whoever fetched it; null when the
    // app has none (calls then have nobody to go to). Main thread only.
    static std::shared_ptr<NativeActivity> CurrentActivity();
    static void SetCurrentActivity(std::shared_ptr<NativeActivity> activity);

    // Thread-safe. The first active object named objectName (a name or a
    // path) receives entryPoint with text during the next frame; a missing
    // object or an entry point nobody handles is reported on the console.
    static void SendAnswer(std::string objectName, std::string entryPoint, std::string text);
};

}  // namespace orv::engine
