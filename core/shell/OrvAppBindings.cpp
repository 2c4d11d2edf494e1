/*
 * Describes FPSCounter and OrvApp to the scripts by adding their properties and methods to a
 * registry. Most entries on OrvApp reach its static members, so they work without an instance.
 * Writing NeedRestart only sets a flag that OrvApp::Update acts on later, while writing ShowFps
 * goes through SetShowFps so that the display follows at once.
 */
#include "core/shell/ShellBindings.h"

#include <optional>
#include <string>

#include "core/shell/FPSCounter.h"
#include "core/shell/OrvApp.h"
#include "scripting/bind/EngineValues.h"
#include "scripting/bind/LuaRef.h"
#include "scripting/bind/ScriptHandler.h"

namespace orv {

void BindFPSCounter(bind::Registry& registry) {
    registry
        .Class<FPSCounter>("FPSCounter",
                           "The frame-rate display: shows the rate on its label, red below 20, "
                           "yellow below 25, green otherwise.")
        .Property(
            "FPSLabel", [](const FPSCounter& c) { return c.FPSLabel.Get(); },
            [](FPSCounter& c, toolkit::UILabel* label) { c.FPSLabel = label; },
            "The label the rate is shown on; nil stops the display.")
        .Method("GetFps", &FPSCounter::GetFps, "The frame rate last measured.");
}

void BindOrvApp(bind::Registry& registry) {
    registry.Class<OrvApp>("OrvApp", "The application root.")
        .StaticReadOnly(
            "Instance", [] { return OrvApp::Instance; }, "The application root, or nil.")
        .ReadOnly(
            "FPSCounter", [](const OrvApp& app) { return app.FPSCounterRef.Get(); },
            "The frame-rate display, or nil.")
        .Static(
            "ToggleFPS",
            [] {
                // Without an application root the call does nothing and ShowFps keeps its value,
                // whereas setting ShowFps stores the flag even then.
                if (OrvApp::Instance) {
                    OrvApp::Instance->ToggleFPS();
                }
            },
            "Shows or hides the frame-rate display.")
        .StaticProperty(
            "ClickParticle", [] { return bind::HeldFunction(OrvApp::ClickParticle); },
            [](const bind::LuaFunction& f) {
                // Taking the slot type from the field keeps the conversion in step with its
                // signature. RestartApp empties the slot, so scripts must install their handler
                // again after a restart.
                OrvApp::ClickParticle = bind::ToSlot<decltype(OrvApp::ClickParticle)>(f);
            },
            "Called with a tap's screen point (x, y, 0); nil clears it.")
        .StaticProperty(
            "NeedRestart", [] { return OrvApp::NeedRestart; },
            [](bool restart) { OrvApp::NeedRestart = restart; },
            "Set to restart the game at the next frame.")
        .StaticProperty(
            "ShowFps", [] { return OrvApp::ShowFps; }, &OrvApp::SetShowFps,
            "Whether the frame-rate display is visible; setting it shows or hides it.")
        .StaticProperty("FrameRate", &OrvApp::FrameRate, &OrvApp::SetFrameRate,
                        "The engine's target frame rate.");
}

}  // namespace orv
