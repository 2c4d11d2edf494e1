#include "core/shell/OrvAppBindings.h"

#include <optional>
#include <string>

#include "core/shell/OrvApp.h"
#include "core/shell/OrvCore.h"
#include "scripting/bind/EngineValues.h"
#include "scripting/bind/LuaRef.h"
#include "scripting/bindings/ExtraBindings.h"

namespace orv {

namespace {

// The tap callback as a script installs it; a named type so that reading
// OrvApp.ClickParticle gives the same function back.
struct ScriptClickParticle {
    bind::LuaFunction function;
    void operator()(engine::Vector3 pos) const { function.Call(pos); }
};

bind::LuaFunction GetClickParticle() {
    if (const auto* script = OrvApp::ClickParticle.target<ScriptClickParticle>()) {
        return script->function;
    }
    return {};
}

void SetClickParticle(const bind::LuaFunction& function) {
    if (function) {
        OrvApp::ClickParticle = ScriptClickParticle{function};
    } else {
        OrvApp::ClickParticle = nullptr;
    }
}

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
        .StaticProperty("ClickParticle", &GetClickParticle, &SetClickParticle,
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

void BindOrvCore(bind::Registry& registry) {
    registry.Class<OrvCore>("OrvCore", "The core manager.")
        .StaticReadOnly(
            "Instance", [] { return OrvCore::Instance; }, "The core, or nil.")
        .StaticProperty(
            "GameLang", [] { return OrvCore::GameLang; },
            [](const std::string& lang) { OrvCore::GameLang = lang; },
            "The current game language code.")
        .StaticProperty(
            "DeviceID2Int", [] { return OrvCore::DeviceID2Int; },
            [](std::int32_t id) { OrvCore::DeviceID2Int = id; }, "Numeric device id (32 bits).")
        .StaticProperty(
            "DeviceID2Long", [] { return OrvCore::DeviceID2Long; },
            [](std::int64_t id) { OrvCore::DeviceID2Long = id; }, "Numeric device id (64 bits).")
        .StaticProperty(
            "IsArabic", [] { return OrvCore::IsArabic; },
            [](bool arabic) { OrvCore::IsArabic = arabic; },
            "Whether right-to-left Arabic text handling is on.")
        .StaticProperty("FrameRate", &OrvCore::FrameRate, &OrvCore::SetFrameRate,
                        "The engine's target frame rate.")
        .Constant("VERSION_FILE", OrvCore::VERSION_FILE, "\"version.json\"")
        .Constant("VERSION_FILE_32", OrvCore::VERSION_FILE_32, "\"version_32.json\"")
        .Constant("CONFIG_FILE", OrvCore::CONFIG_FILE, "\"config.json\"");
}

void BindShell(bind::Registry& registry) {
    BindOrvApp(registry);
    BindOrvCore(registry);
}

// At start-up, so that every state of a program with the shell has its
// classes, whichever state comes first.
const bool kShellBindingsAdded = (ExtraBindings::Add(&BindShell), true);

}  // namespace

void AddShellBindings() {
    ExtraBindings::Add(&BindShell);
}

}  // namespace orv
