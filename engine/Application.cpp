/*
 * Defines the class-wide settings with their start values and converts platforms to and from
 * names. Both conversions walk the same table, so a name printed for a listed platform parses back
 * to it.
 */
#include "engine/Application.h"

#include <array>
#include <utility>

namespace orv::engine {

RuntimePlatform Application::platform = RuntimePlatform::Android;
std::string Application::version = "1.0.0";
std::string Application::identifier = "com.orv.game";
std::string Application::dataPath;
std::string Application::streamingAssetsPath;
std::string Application::persistentDataPath;
int Application::targetFrameRate = -1;
ThreadPriority Application::backgroundLoadingPriority = ThreadPriority::BelowNormal;
// Both flags are atomic, so different threads can read and set them without a lock.
std::atomic<bool> Application::isQuitting{false};
std::atomic<bool> Application::quitRequested{false};
int Application::exitCode = 0;

namespace {
// A new platform needs a row here and a larger array size; without a row it prints as Android and
// its own name does not parse.
constexpr std::array<std::pair<RuntimePlatform, const char*>, 8> kNames{{
    {RuntimePlatform::Android, "Android"},
    {RuntimePlatform::IPhonePlayer, "IPhonePlayer"},
    {RuntimePlatform::OSXPlayer, "OSXPlayer"},
    {RuntimePlatform::WindowsPlayer, "WindowsPlayer"},
    {RuntimePlatform::OSXEditor, "OSXEditor"},
    {RuntimePlatform::WindowsEditor, "WindowsEditor"},
    {RuntimePlatform::LinuxPlayer, "LinuxPlayer"},
    {RuntimePlatform::LinuxEditor, "LinuxEditor"},
}};
}  // namespace

bool Application::isEditor() {
    return platform == RuntimePlatform::OSXEditor || platform == RuntimePlatform::WindowsEditor ||
           platform == RuntimePlatform::LinuxEditor;
}

const char* RuntimePlatformName(RuntimePlatform platform) {
    for (auto& [value, name] : kNames) {
        if (value == platform) {
            return name;
        }
    }
    return "Android";
}

// Matching is exact, including case. On failure out keeps its value, so a caller can preset a
// default.
bool ParseRuntimePlatform(const std::string& name, RuntimePlatform& out) {
    for (auto& [value, text] : kNames) {
        if (name == text) {
            out = value;
            return true;
        }
    }
    return false;
}

}  // namespace orv::engine
