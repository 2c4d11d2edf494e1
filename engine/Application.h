#pragma once
// The application's platform settings: which device is emulated, where its
// package and data live, its frame rate. Class-wide, as the platform's own is.

#include <atomic>
#include <string>

namespace orv::engine {

enum class RuntimePlatform {
    Android,
    IPhonePlayer,
    OSXPlayer,
    WindowsPlayer,
    OSXEditor,
    WindowsEditor,
    LinuxPlayer,
    LinuxEditor,
};

const char* RuntimePlatformName(RuntimePlatform platform);
// Parses a name as printed by RuntimePlatformName; false when unknown.
bool ParseRuntimePlatform(const std::string& name, RuntimePlatform& out);

enum class ThreadPriority { Low = 0, BelowNormal = 1, Normal = 2, High = 4 };

class Application {
public:
    static RuntimePlatform platform;
    static bool isEditor();
    static std::string version;
    static std::string identifier;
    // The data path: the package file (or package directory) on Android.
    static std::string dataPath;
    // The package asset folder: "<package>!/assets" on Android.
    static std::string streamingAssetsPath;
    // The writable data directory private to the application.
    static std::string persistentDataPath;
    static int targetFrameRate;
    static ThreadPriority backgroundLoadingPriority;
    static std::atomic<bool> isQuitting;
    // True once Quit has been asked for; the player stops after the frame.
    static std::atomic<bool> quitRequested;

    // The process's exit status once the player has stopped (a script's
    // verdict, for runs that check one); 0 unless somebody set it.
    static int exitCode;

    static void Quit() { quitRequested = true; }
};

}  // namespace orv::engine
