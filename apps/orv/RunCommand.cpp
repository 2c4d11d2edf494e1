/*
 * Turns the command line into a configured engine, runs the player and maps the outcome to an exit
 * code: 2 for bad arguments, 1 for a setup step that failed, 3 for leaks under --leaks=error,
 * otherwise the application's own code. The options are parsed in full before anything is touched.
 * They then fill the static Application fields, from which the package is opened, and after that
 * the signal handlers, screen, window, audio and player follow. The handlers work through
 * Application::Quit, so an interrupted run still passes through the player's quit and the leak
 * report.
 */
#include "apps/orv/RunCommand.h"

#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <memory>

#include "apps/orv/ScreenCapture.h"
#include "apps/orv/app/FirstScene.h"
#include "core/shell/LeakReport.h"
#include "engine/Application.h"
#include "engine/Console.h"
#include "engine/RunClock.h"
#include "engine/Screen.h"
#include "engine/audio/AudioDevice.h"
#include "engine/audio/WavRecorder.h"
#include "engine/json/JsonParse.h"
#include "engine/native/DesktopActivity.h"
#include "engine/native/NativeBridge.h"
#include "engine/package/Files.h"
#include "engine/package/Package.h"
#include "engine/render/RenderDevice.h"
#include "engine/scene/Player.h"
#include "engine/window/Window.h"
#include "platform/keyboard/KeyboardWrapper.h"
#include "scripting/bind/ScriptInterrupt.h"

namespace orv {

namespace {

using engine::Application;
using engine::RuntimePlatform;

struct RunOptions {
    std::string package;
    std::string data;
    // 0 sets no frame limit: the run lasts until something quits.
    long long frames = 0;
    RuntimePlatform platform = RuntimePlatform::Android;
    bool window = false;
    std::string capture;
    int captureEvery = 1;
    bool audio = false;
    std::string audioOut;
    float fixedDt = 0.0f;
    bool leaksAreErrors = false;
    // The screen in pixels; 0 keeps the engine's default.
    int screenWidth = 0;
    int screenHeight = 0;
};

// "WxH" with both sides 1..8192.
bool ParseScreenSize(const std::string& value, int& width, int& height) {
    int w = 0, h = 0;
    char x = 0, rest = 0;
    // The last %c catches leftovers: "1280x720" fills three fields, "1280x720p" fills four and is
    // refused, and "1280" fills one.
    if (std::sscanf(value.c_str(), "%d%c%d%c", &w, &x, &h, &rest) != 3 || x != 'x' || w < 1 ||
        h < 1 || w > 8192 || h > 8192) {
        return false;
    }
    // Assigned after all the tests, so a refused size leaves the caller's values as they were.
    width = w;
    height = h;
    return true;
}

// Walks the arguments from left to right, so a repeated option keeps its last value. The first
// mistake is printed to stderr and ends the parse with false, leaving options partly filled.
bool ParseOptions(const std::vector<std::string>& args, RunOptions& options) {
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& flag = args[i];
        // The switches and --leaks= carry no separate value, so they are dealt with before the
        // code that consumes the next argument.
        if (flag == "--window" || flag == "--audio") {
            (flag == "--window" ? options.window : options.audio) = true;
            continue;
        }
        if (flag.starts_with("--leaks=")) {
            const std::string mode = flag.substr(8);
            if (mode != "error" && mode != "warn") {
                std::fprintf(stderr, "orv run: --leaks= wants error or warn, not '%s'\n",
                             mode.c_str());
                return false;
            }
            options.leaksAreErrors = mode == "error";
            continue;
        }
        // Unknown names are refused before a value is looked for, so a misspelled last option is
        // called unknown rather than short of a value. The list also has to name each option
        // handled below, or its branch is not reached.
        if (flag != "--package" && flag != "--data" && flag != "--frames" && flag != "--platform" &&
            flag != "--capture" && flag != "--capture-every" && flag != "--audio-out" &&
            flag != "--fixed-dt" && flag != "--screen") {
            std::fprintf(stderr, "orv run: unknown %s %s\n",
                         flag.starts_with("-") ? "option" : "argument", flag.c_str());
            return false;
        }
        if (i + 1 >= args.size()) {
            std::fprintf(stderr, "orv run: %s needs a value\n", flag.c_str());
            return false;
        }
        // Taken as it stands, even if it begins with dashes; the increment makes the loop step
        // past it.
        const std::string& value = args[++i];
        if (flag == "--package") {
            options.package = value;
        } else if (flag == "--data") {
            options.data = value;
        } else if (flag == "--frames") {
            // std::stoll throws for text that does not start with a number and for one out of
            // range; both end in the same message.
            try {
                options.frames = std::stoll(value);
            } catch (const std::exception&) {
                std::fprintf(stderr, "orv run: --frames wants a number, not '%s'\n", value.c_str());
                return false;
            }
        } else if (flag == "--fixed-dt") {
            try {
                options.fixedDt = std::stof(value);
            } catch (const std::exception&) {
                // An unreadable number becomes 0, so the range test below reports it along with
                // the values that are too small or too large.
                options.fixedDt = 0.0f;
            }
            // Written as a negated range so that NaN, which std::stof accepts and which fails both
            // comparisons, is refused too. Exactly 10 is still allowed.
            if (!(options.fixedDt > 0.0f && options.fixedDt <= 10.0f)) {
                std::fprintf(stderr, "orv run: --fixed-dt wants seconds above 0, not '%s'\n",
                             value.c_str());
                return false;
            }
        } else if (flag == "--screen") {
            if (!ParseScreenSize(value, options.screenWidth, options.screenHeight)) {
                std::fprintf(stderr, "orv run: --screen wants WIDTHxHEIGHT, not '%s'\n",
                             value.c_str());
                return false;
            }
        } else if (flag == "--capture") {
            options.capture = value;
        } else if (flag == "--audio-out") {
            options.audioOut = value;
        } else if (flag == "--capture-every") {
            try {
                options.captureEvery = std::stoi(value);
            } catch (const std::exception&) {
                options.captureEvery = 0;
            }
            // Zero, negative and unreadable values meet here, the last having been turned into 0
            // above.
            if (options.captureEvery < 1) {
                std::fprintf(stderr, "orv run: --capture-every wants a number above 0, not '%s'\n",
                             value.c_str());
                return false;
            }
        } else if (!engine::ParseRuntimePlatform(value, options.platform)) {
            // Only --platform gets this far, as other names were refused or handled above. The
            // condition itself stores a recognised platform, so success needs no branch of its
            // own.
            std::fprintf(stderr, "orv run: unknown platform '%s'\n", value.c_str());
            return false;
        }
    }
    // Tested after the loop because the options may come in any order.
    if (options.package.empty() || options.data.empty()) {
        std::fprintf(stderr, "orv run: --package and --data are required\n");
        return false;
    }
    if (options.audio && !options.audioOut.empty()) {
        std::fprintf(stderr, "orv run: --audio plays aloud, --audio-out records: choose one\n");
        return false;
    }
    return true;
}

// The package's identifier and version, from its package.json (a zip or a
// directory package).
void ReadPackageInfo(const std::filesystem::path& package) {
    auto bytes = engine::Files::ReadAll(package.string() + "!/package.json");
    if (!bytes) {
        // Without a readable package.json the run goes on, and identifier and version keep the
        // values they had.
        return;
    }
    std::string error;
    auto parsed = engine::json::ParseBounded(engine::AsText(*bytes), error);
    if (!parsed || !parsed->is_object()) {
        // The error text can be empty, as for valid JSON that holds an array, so the colon is
        // printed only when a reason follows.
        std::fprintf(stderr, "orv run: %s!/package.json is not a JSON object%s%s\n",
                     package.string().c_str(), error.empty() ? "" : ": ", error.c_str());
        return;
    }
    const nlohmann::json& info = *parsed;
    // Pairs each key with the address of the static field it fills. A key that is missing or not a
    // string, such as a version given as a number, leaves its field alone.
    for (auto [key, field] : {std::pair{"identifier", &Application::identifier},
                              std::pair{"version", &Application::version}}) {
        auto it = info.find(key);
        if (it != info.end() && it->is_string()) {
            *field = it->get<std::string>();
        }
    }
}

// Both paths are made absolute, so they no longer depend on the working directory. Started in
// /home/u, the package "x/../a.zip" becomes "/home/u/a.zip", and on Android its assets are then
// found at "/home/u/a.zip!/assets".
void ConfigureApplication(const RunOptions& options) {
    namespace fs = std::filesystem;
    const fs::path package = fs::absolute(options.package).lexically_normal();
    const fs::path data = fs::absolute(options.data).lexically_normal();
    fs::create_directories(data);
    Application::platform = options.platform;
    Application::dataPath = package.string();
    Application::persistentDataPath = data.string();
    // On Android the package's assets sit inside the package file.
    Application::streamingAssetsPath = options.platform == RuntimePlatform::Android
                                           ? package.string() + "!/assets"
                                           : (package / "assets").string();
    ReadPackageInfo(package);
}

// The main thread, which runs the scripts: the handler arms the script
// interrupt there only, as Lua's hook state is not meant to be changed from
// another thread.
pthread_t gMainThread;

// The first Ctrl-C or SIGTERM asks for a clean quit and interrupts a script
// that does not return; the second quits at once.
void OnInterrupt(int number) {
    // A signal sent to the process may arrive on any thread that does not block it. One that lands
    // elsewhere is passed on to the main thread, and the return comes before the counter so that a
    // single Ctrl-C is not counted twice.
    if (!pthread_equal(pthread_self(), gMainThread)) {
        pthread_kill(gMainThread, number);
        return;
    }
    static std::atomic<int> received{0};
    // fetch_add returns the count before this signal: 0 the first time, 1 the second. SIGINT and
    // SIGTERM share the counter, so one of each also ends the process.
    if (received.fetch_add(1) > 0) {
        static const char message[] = "orv run: interrupted again, quitting at once\n";
        // write and _exit may be called from a signal handler, which fprintf and exit may not. The
        // size leaves out the terminating null.
        [[maybe_unused]] auto written = write(STDERR_FILENO, message, sizeof message - 1);
        // Follows the shell's convention: 130 for SIGINT (2), 143 for SIGTERM (15). No destructors
        // run and stdio is not flushed.
        _exit(128 + number);
    }
    Application::Quit();
    bind::ScriptInterrupt::Arm();
}

void InstallInterruptHandlers() {
    // Set before the handlers are installed, since they read it, and taken from the calling
    // thread, which therefore has to be the one that runs the scripts.
    gMainThread = pthread_self();
    struct sigaction action {};
    action.sa_handler = OnInterrupt;
    sigemptyset(&action.sa_mask);
    // Lets restartable system calls resume after the handler, so a first Ctrl-C does not make a
    // blocking read fail with EINTR.
    action.sa_flags = SA_RESTART;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

}  // namespace

int RunCommand(const std::vector<std::string>& args) {
    RunOptions options;
    if (!ParseOptions(args, options)) {
        return 2;
    }
    // Comes before ConfigureApplication, which creates the data directory, so a mistyped package
    // path leaves no new directory behind.
    if (!std::filesystem::exists(options.package)) {
        std::fprintf(stderr, "orv run: no package at %s\n", options.package.c_str());
        return 1;
    }
    // Echo first: what goes wrong while the package is opened must reach
    // the user, not only a log file that does not exist yet. Line by line,
    // so that what a script printed is out before a second Ctrl-C ends the
    // process at once.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    // 0 means that --fixed-dt was not given, as ParseOptions refuses an explicit 0.
    if (options.fixedDt > 0.0f) {
        engine::RunClock::MakeDeterministic(options.fixedDt);
    }
    engine::Console::SetEcho(true);
    ConfigureApplication(options);
    // Needs the dataPath that ConfigureApplication has just set.
    if (!engine::Package::Open(engine::Application::dataPath)) {
        std::fprintf(stderr, "orv run: the package %s cannot be used (reason above)\n",
                     options.package.c_str());
        return 1;
    }
    // Until this call Ctrl-C has its default effect and simply ends the process; from here on it
    // asks for a clean quit.
    InstallInterruptHandlers();
    // ParseScreenSize sets both sides or neither, so testing the width is enough.
    if (options.screenWidth > 0) {
        engine::Screen::SetResolution(options.screenWidth, options.screenHeight, false);
    }

    // Declared before player because the render hook below holds this variable by reference:
    // locals are destroyed in reverse order, so the window pointer outlives the player and its
    // hooks.
    std::shared_ptr<engine::Window> window;
    if (options.window) {
        std::string error;
        const std::string title = Application::identifier.empty() ? "orv" : Application::identifier;
        window = engine::Window::Open(
            {.title = title, .width = options.screenWidth, .height = options.screenHeight}, error);
        if (!window) {
            std::fprintf(stderr, "orv run: cannot open a window: %s\n", error.c_str());
            return 1;
        }
        // No native keyboard here: fields are typed into through the window.
        KeyboardWrapper::Instance()->SetDesktopInput(true);
        try {
            engine::RenderDevice::UseWindow(window);
        } catch (const engine::RenderDeviceError& e) {
            std::fprintf(stderr, "orv run: cannot draw into the window: %s\n", e.what());
            return 1;
        }
    }

    // Audio goes to the loopback device (mixed each frame, recorded with
    // --audio-out) unless --audio asks for the machine's output.
    std::unique_ptr<engine::WavRecorder> recorder;
    if (options.audio) {
        engine::AudioDevice::UseDefaultDevice();
    } else {
        engine::AudioDevice::Start();
    }
    // A path here implies that the loopback device was started above, since ParseOptions refuses
    // --audio-out together with --audio. The recorder then stays open until the function returns.
    if (!options.audioOut.empty()) {
        std::string error;
        recorder = engine::WavRecorder::Open(options.audioOut, error);
        if (!recorder) {
            std::fprintf(stderr, "orv run: cannot write %s: %s\n", options.audioOut.c_str(),
                         error.c_str());
            return 1;
        }
    }

    engine::NativeBridge::SetCurrentActivity(std::make_shared<engine::DesktopActivity>());
    engine::Player player;
    if (window) {
        // The rendering phase presents into the window; its events, taken
        // after everything else of the frame, go to the next frame's input.
        player.AddRenderHook(std::numeric_limits<float>::max(),
                             [&window] { window->PumpEvents(); });
    }
    std::unique_ptr<ScreenCapture> capture;
    // Created before the first frame so that its listener misses none, and kept until the function
    // returns.
    if (!options.capture.empty()) {
        capture = std::make_unique<ScreenCapture>(options.capture, options.captureEvery);
    }
    // The scene is built into the running player's active scene, so player has to exist by now.
    // The start sequence waits for the first frame of Run.
    FirstScene::Build();
    player.Run(options.frames);
    player.Quit();
    // After the game's quit hooks: what they did not give back is leaked.
    LeakReport::Report("quit");
    // The report is made in either mode; this option only changes the exit code, and 3 then takes
    // the place of whatever code the game had set.
    if (options.leaksAreErrors && LeakReport::Total() > 0) {
        std::fprintf(stderr, "orv run: leaks were reported (--leaks=error)\n");
        return 3;
    }
    return Application::exitCode;
}

}  // namespace orv
