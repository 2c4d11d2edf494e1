#include "core/shell/ShellBindings.h"

#include <optional>
#include <string>

#include "core/shell/OrvApp.h"
#include "scripting/bind/EngineValues.h"
#include "scripting/bind/LuaRef.h"
#include "scripting/bind/ScriptHandler.h"

namespace orv {

void BindOrvApp(bind::Registry& registry) {
    registry.Class<OrvApp>("OrvApp", "The application root.")
        .StaticReadOnly(
            "Instance", [] { return OrvApp::Instance; }, "The application root, or nil.")
        .Static(
            "ToggleFPS",
            [] {
                if (OrvApp::Instance) {
                    OrvApp::Instance->ToggleFPS();
                }
            },
            "Shows or hides the frame-rate display.")
        .StaticProperty(
            "ClickParticle", [] { return bind::HeldFunction(OrvApp::ClickParticle); },
            [](const bind::LuaFunction& f) {
                OrvApp::ClickParticle = bind::ToSlot<decltype(OrvApp::ClickParticle)>(f);
            },
            "Called with a tap's screen point (x, y, 0); nil clears it.")
        .StaticProperty(
            "NeedRestart", [] { return OrvApp::NeedRestart; },
            [](bool restart) { OrvApp::NeedRestart = restart; },
            "Set to restart the game at the next frame.")
        .StaticProperty(
            "ShowFps", [] { return OrvApp::ShowFps; }, [](bool show) { OrvApp::ShowFps = show; },
            "Whether the frame-rate display is visible.")
        .StaticProperty("FrameRate", &OrvApp::FrameRate, &OrvApp::SetFrameRate,
                        "The engine's target frame rate.");
}

}  // namespace orv
