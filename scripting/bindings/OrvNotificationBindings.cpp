#include "platform/OrvNotification.h"
#include "scripting/bind/LuaRef.h"
#include "scripting/bind/ObjectStack.h"
#include "scripting/bindings/Bindings.h"
#include "scripting/bindings/HeldFunction.h"

namespace orv {

namespace {

using bind::LuaFunction;

// The pause handler as a script installs it, so reading it gives it back.
struct ScriptNotifyCallback {
    LuaFunction function;
    void operator()(bool paused) const { function.Call(paused); }
};

}  // namespace

void BindOrvNotification(bind::Registry& registry) {
    using N = OrvNotification;
    registry.Class<OrvNotification>("OrvNotification", "Local notifications and pauses.")
        .StaticReadOnly("Instance", &N::Instance, "The notification component.")
        .Property(
            "onAppPause",
            [](const N& self) { return HeldFunction<ScriptNotifyCallback>(self.onAppPause); },
            [](N& self, const LuaFunction& f) {
                self.onAppPause =
                    f.Valid() ? NotifyCallback(ScriptNotifyCallback{f}) : NotifyCallback();
            },
            "Called with the paused flag on pause and resume.")
        .Method("Reset", &N::Reset, "Clears the notifications and the callback.")
        .Method("Run", &N::Run, "Nothing.")
        .Method("CleanNotification", &N::CleanNotification, "Cancels the stored notifications.");
}

}  // namespace orv
