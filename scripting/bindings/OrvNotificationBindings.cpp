/*
 * Exposes the notification component and its pause callback. Scripts reach the component through
 * Instance, and a Lua function is converted to a C++ callback when it is stored and back again
 * when it is read.
 */
#include "platform/OrvNotification.h"
#include "scripting/bind/LuaRef.h"
#include "scripting/bind/ObjectStack.h"
#include "scripting/bind/ScriptHandler.h"
#include "scripting/bindings/Bindings.h"

namespace orv {

using bind::LuaFunction;

void BindOrvNotification(bind::Registry& registry) {
    using N = OrvNotification;
    registry.Class<OrvNotification>("OrvNotification", "Local notifications and pauses.")
        .StaticReadOnly("Instance", &N::Instance, "The notification component.")
        .Property(
            "onAppPause", [](const N& self) { return bind::HeldFunction(self.onAppPause); },
            [](N& self, const LuaFunction& f) {
                // The slot holds one callback, so a new assignment replaces the earlier handler;
                // scripts that both need the event have to share one function.
                self.onAppPause = bind::ToSlot<NotifyCallback>(f);
            },
            "Called with the paused flag on pause and resume.")
        .Method("Reset", &N::Reset, "Clears the notifications and the callback.")
        .Method("Run", &N::Run, "Nothing.")
        .Method("CleanNotification", &N::CleanNotification, "Cancels the stored notifications.");
}

}  // namespace orv
