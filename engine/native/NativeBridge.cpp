/*
 * Holds the one current activity and carries native answers back to scene objects. SendAnswer only
 * queues work; the object is looked up when the queued work runs.
 */
#include "engine/native/NativeBridge.h"

#include "engine/Console.h"
#include "engine/Format.h"
#include "engine/MainThread.h"
#include "engine/scene/SceneObject.h"

namespace orv::engine {

namespace {

std::shared_ptr<NativeActivity>& Current() {
    static std::shared_ptr<NativeActivity> activity;
    return activity;
}

}  // namespace

std::shared_ptr<NativeActivity> NativeBridge::CurrentActivity() {
    return Current();
}

void NativeBridge::SetCurrentActivity(std::shared_ptr<NativeActivity> activity) {
    Current() = std::move(activity);
}

void NativeBridge::SendAnswer(std::string objectName, std::string entryPoint, std::string text) {
    // The closure owns its three strings because it runs after the caller has returned. An object
    // destroyed or renamed in between is simply not found.
    MainThread::Post([objectName = std::move(objectName), entryPoint = std::move(entryPoint),
                      text = std::move(text)] {
        SceneObject* target = SceneObject::Find(objectName);
        if (!target) {
            Console::LogWarning(
                Format("NativeBridge: no object {0} to receive {1}", objectName, entryPoint));
            return;
        }
        // Zero means that nothing on the object handled the message.
        if (target->SendMessage(entryPoint, text) == 0) {
            Console::LogWarning(
                Format("NativeBridge: {0} has no receiver of {1}", objectName, entryPoint));
        }
    });
}

}  // namespace orv::engine
