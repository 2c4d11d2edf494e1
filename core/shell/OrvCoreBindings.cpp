/*
 * Exposes OrvCore's static state and constants to the scripts through the binding registry. The
 * plain properties read and write the static members directly, so scripts and native code share
 * one value, while the frame rate goes through OrvCore's own getter and setter. BindShell
 * registers this class with the rest of the shell.
 */
#include <cstdint>
#include <string>

#include "core/shell/OrvCore.h"
#include "core/shell/ShellBindings.h"
#include "scripting/bind/EngineValues.h"

namespace orv {

void BindOrvCore(bind::Registry& registry) {
    // The setters recompute nothing: a script that changes GameLang leaves IsArabic as it was
    // until CheckArabic runs or the script sets IsArabic too.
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

}  // namespace orv
