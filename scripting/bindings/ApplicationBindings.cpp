// The application's settings as scripts read them, and the exit status a
// run reports when it ends (a test game's verdict).

#include "engine/Application.h"
#include "scripting/bindings/Bindings.h"

namespace orv {

void BindApplication(bind::Registry& registry) {
    using engine::Application;
    registry.StaticClass("Application", "The application's platform settings.")
        .StaticReadOnly(
            "platform",
            [] { return std::string(engine::RuntimePlatformName(Application::platform)); },
            "The emulated platform's name.")
        .StaticReadOnly(
            "version", [] { return Application::version; }, "The package's version.")
        .StaticReadOnly(
            "identifier", [] { return Application::identifier; }, "The package's identifier.")
        .StaticReadOnly(
            "persistentDataPath", [] { return Application::persistentDataPath; },
            "The writable data directory.")
        .StaticProperty(
            "exitCode", [] { return Application::exitCode; },
            [](int code) { Application::exitCode = code; },
            "The process's exit status once the game has quit (0 by default).");
}

}  // namespace orv
