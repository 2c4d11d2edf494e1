#include "core/shell/OrvApp.h"

#include "core/OrvDef.h"
#include "core/app/Managers.h"
#include "core/app/ScriptHost.h"
#include "core/config/OrvConf.h"
#include "core/crash/OrvBeakpad.h"
#include "core/log/OrvLog.h"
#include "core/shell/AudioWiring.h"
#include "core/shell/LeakReport.h"
#include "core/shell/OrvCore.h"
#include "core/shell/ShellBindings.h"
#include "core/shell/TextWiring.h"
#include "core/waits/OrvCo.h"
#include "download/web/AsyncUIWidgets.h"
#include "download/web/WebManager.h"
#include "engine/Application.h"
#include "engine/Input.h"
#include "engine/Screen.h"
#include "engine/http/WebRequest.h"
#include "engine/scene/SceneObject.h"
#include "net/HttpRequest.h"
#include "net/SocketConnection.h"
#include "platform/OrvUtils.h"
#include "res/ResModule.h"
#include "res/cache/ResCache.h"
#include "res/loader/AbstractLoader.h"
#include "scripting/LuaManager.h"
#include "ui/windows/UIManager.h"
#include "ui/windows/UIUpdateAnnounce.h"

namespace orv {

using engine::Input;
using engine::TouchPhase;

namespace {
// How long a restart waits for the downloads it cancelled to let go.
constexpr std::chrono::milliseconds kAbortSettleLimit{1000};
}  // namespace

int OrvApp::FrameRate() {
    return engine::Application::targetFrameRate;
}
void OrvApp::SetFrameRate(int frameRate) {
    engine::Application::targetFrameRate = frameRate;
}

void OrvApp::Awake() {
    Instance = this;
    WireAudio();
    WireText();
    UIManager::SetRootProvider(
        [] { return OrvCore::Instance ? OrvCore::Instance->loadingUIRoot() : nullptr; });
    ResModule::SetWebImageReset(&WebManager::Reset);
    AbstractLoader::SetWebImageReset(&WebManager::Reset);
    AsyncUISprite::DeclareFields();
    UIUpdateAnnounce::SetBannerLoader([](toolkit::UITexture* banner, const std::string& path) {
        ResCache::SetUITextureAsync(banner, path, {}, true, 0, 0, 0, 1);
    });
    AddShellBindings();  // before the first Lua state, two frames from now
    engine::Object::DontDestroyOnLoad(GetSceneObject());
}

void OrvApp::OnDestroy() {
    if (Instance == this) {
        Instance = nullptr;
        UnwireAudio();
        UIUpdateAnnounce::SetBannerLoader(nullptr);
        ResModule::SetWebImageReset(nullptr);
        AbstractLoader::SetWebImageReset(nullptr);
        UnwireText();
    }
}

// First activation: every component of the first scene exists by now.
void OrvApp::Start() {
    engine::Screen::fullScreen = false;
    ShowFps = false;
    ShowFpsObject(false);
    OrvDef::InitResSetting();
    OrvLog::SetIsLogFile(true);
    StartApp();
}

void OrvApp::StartApp() {
    OrvBeakpad::Setup();  // once: a restart does not install it again
    Reset();
    Run();
    UIManager::ShowSplash([] {
        if (OrvUtils::IsKo()) {
            UIManager::ShowKoInform([] { ShowLoadingAndStartLua(); });
        } else {
            ShowLoadingAndStartLua();
        }
    });
}

void OrvApp::ShowLoadingAndStartLua() {
    UIManager::ShowLoading();
    PreloadConfiguredBundles();
    if (Instance) {
        Instance->StartLua();
    }
}

// The configured bundles load beside the loading window; the scripts start
// meanwhile, as they always do two frames after it shows.
void OrvApp::PreloadConfiguredBundles() {
    ResModule* module = ResModule::Instance();
    if (!module || OrvConf::PreloadABs().value_or(std::vector<std::string>{}).empty()) {
        return;
    }
    module->PreloadABsAsync([](bool ok, engine::Object*, const std::shared_ptr<AbstractLoader>&) {
        if (!ok) {
            OrvLog::Warning("Core", "Preload of the configured bundles failed");
        }
    });
}

void OrvApp::Reset() {
    Managers::ResetAll();
}
void OrvApp::Run() {
    Managers::RunAll();
}

void OrvApp::RestartApp() {
    LeakReport::Report("restart");  // what the game left before it is torn down
    ClickParticle = nullptr;
    Reset();
    // Connections and requests serve only the scripts, and the old state's
    // handlers can never run again: they end with it, rather than holding
    // their threads and sockets for the rest of the process.
    SocketConnection::DisposeAll();
    HttpRequest::AbortAll();
    // The cancelled downloads' file threads end with them, so the new run
    // starts with no more threads than the first; a write stuck in the
    // kernel only delays the restart by the limit.
    engine::WebRequest::SettleAborted(kAbortSettleLimit);
    Run();
    UIManager::CloseAll();
    ShowLoadingAndStartLua();
}

void OrvApp::StartLua() {
    OrvCo::WaitForFrame(
        2,
        [] {
            if (LuaManager::Instance) {
                LuaManager::Instance->StartInit();
            }
        },
        "___LUA_START___");
}

void OrvApp::ToggleFPS() {
    ShowFps = !ShowFps;
    ShowFpsObject(ShowFps);
}

void OrvApp::SetShowFps(bool show) {
    ShowFps = show;
    if (Instance) {
        Instance->ShowFpsObject(show);
    }
}

void OrvApp::ShowFpsObject(bool show) {
    if (FPSCounter* counter = FPSCounterRef.Get()) {
        counter->GetSceneObject()->SetActive(show);
    }
}

void OrvApp::LuaCallback() {
    if (IScriptHost* host = ScriptHost::Live()) {
        // A game without the hook gets nothing, like every entry point.
        host->CallGlobal("__PLAYER_CALL__", {});
    }
}

void OrvApp::Update() {
    if (NeedRestart) {
        NeedRestart = false;
        RestartApp();
        return;
    }
    const int touches = Input::touchCount();
    if (touches == 5) {
        const auto& fifth = Input::GetTouch(4);
        if (fifth.phase == TouchPhase::Began) {
            _touchOrigin = fifth.position;
        } else if (fifth.phase == TouchPhase::Ended && _touchOrigin.x >= 0.0f) {
            _touchOrigin = {-1.0f, -1.0f};
            LuaCallback();
        }
    }
    if (touches == 1 && ClickParticle) {
        const auto& touch = Input::GetTouch(0);
        if (touch.phase == TouchPhase::Began) {
            ClickParticle(engine::Vector3(touch.position.x, touch.position.y, 0.0f));
        }
    }
}

void OrvApp::OnApplicationQuit() {
    ClickParticle = nullptr;
}

}  // namespace orv
