#pragma once
// The application root: computes the path roots, opens the log file,
// installs the crash handler, resets and runs every manager in the fixed
// orders, starts the Lua runtime, and restarts the whole game on request.
// Each frame it watches for a restart request, the hidden five-finger
// gesture and single taps.

#include <functional>

#include "core/shell/FPSCounter.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/scene/Behaviour.h"

namespace orv {

class OrvApp : public engine::Behaviour {
    ORV_TYPE(OrvApp, engine::Behaviour)
public:
    static inline OrvApp* Instance = nullptr;

    // Installed and cleared by the scripts; called with a tap's screen point.
    static inline std::function<void(engine::Vector3 pos)> ClickParticle;
    // Set by the scripts to restart at the next frame.
    static inline bool NeedRestart = false;
    static inline bool ShowFps = false;
    // Sets ShowFps and shows or hides the display to match.
    static void SetShowFps(bool show);
    static int FrameRate();
    static void SetFrameRate(int frameRate);

    engine::Ref<FPSCounter> FPSCounterRef;

    void StartApp();
    void Reset();
    void Run();
    void RestartApp();
    // Starts the Lua runtime two frames from now (once, however often asked).
    void StartLua();
    // The last start step: the loading window, then the Lua start.
    static void ShowLoadingAndStartLua();
    // Starts the configuration preload when the configuration lists bundles.
    static void PreloadConfiguredBundles();
    void ToggleFPS();
    // Calls the scripts' "__PLAYER_CALL__" when the Lua runtime has a live
    // state and the scripts define it.
    void LuaCallback();

    // Where the fifth finger of a gesture went down; x < 0 when none.
    engine::Vector2 TouchOrigin() const { return _touchOrigin; }

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnApplicationQuit() override;
    void OnDestroy() override;

private:
    void ShowFpsObject(bool show);

    engine::Vector2 _touchOrigin{-1.0f, -1.0f};
};

}  // namespace orv
