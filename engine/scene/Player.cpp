/*
 * Drives scenes, behaviours and routines through a set order of phases per frame. Run paces the
 * frames and gives each one its length; Frame publishes the clocks, then walks the call lists,
 * resumes routines at fixed points between them and ends with destruction and scene loads.
 * Behaviours reach Start through the _starts queue, which is drained before each fixed step and
 * again before Update. A load requested while _inFrame is set waits for the end of the frame; one
 * requested outside is carried out at once.
 */
#include "engine/scene/Player.h"

#include <algorithm>
#include <thread>

#include "engine/Application.h"
#include "engine/CallGuarded.h"
#include "engine/Console.h"
#include "engine/DispatchScope.h"
#include "engine/Input.h"
#include "engine/MainThread.h"
#include "engine/PreferenceStore.h"
#include "engine/RunClock.h"
#include "engine/Time.h"
#include "engine/assets/CreatedAssets.h"
#include "engine/audio/AudioPhase.h"
#include "engine/render/RenderPhase.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/RoutineScheduler.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "engine/window/OnScreenKeyboard.h"

namespace orv::engine {

namespace {
Player* gCurrent = nullptr;
}  // namespace

Player* Player::Current() {
    return gCurrent;
}

Player::Player()
    : _kept(std::make_shared<Scene>("DontDestroyOnLoad")),
      _routines(std::make_unique<RoutineScheduler>()),
      _startClock(std::chrono::steady_clock::now()) {
    // A throw from the constructor body means the destructor does not run, so a refused second
    // player leaves gCurrent pointing at the first.
    if (gCurrent) {
        throw std::logic_error("Player: only one player may exist at a time");
    }
    gCurrent = this;
    _loaded.push_back(std::make_shared<Scene>("Main"));
    _active = _loaded.front().get();
    static long long lastSerial = 0;
    _serial = ++lastSerial;
    // The core types are known by name from the start (templates, Lua).
    Behaviour::StaticType();
    Transform::StaticType();
    SceneObject::StaticType();
    MainThread::MarkCurrent();
    Time::Reset();
    Input::Reset();
    OnScreenKeyboard::Reset();
    Application::isQuitting = false;
    Application::quitRequested = false;
    AddRenderHook(RenderPhase::kCameraOrder, [] { RenderPhase::RenderCameras(); });
    AddRenderHook(AudioPhase::kOrder, [] { AudioPhase::Run(Time::unscaledDeltaTime); });
}

// Objects are destroyed while gCurrent and the scheduler still exist, so their callbacks can reach
// both; the scheduler, the scenes and gCurrent go only after that.
Player::~Player() {
    for (auto& scene : _loaded) {
        scene->DestroyAll();
    }
    _kept->DestroyAll();
    Object::ProcessPendingDestroys();
    // Behaviours outside the scenes (templates held by their owners) may
    // outlive the player: they forget it.
    _all.Walk([](Behaviour* behaviour) {
        behaviour->StopAllRoutines();
        behaviour->_player = nullptr;
        behaviour->_listed = 0;
    });
    _routines.reset();
    _starts.clear();
    for (auto& scene : _loaded) {
        scene->MarkUnloaded();
    }
    _kept->MarkUnloaded();
    gCurrent = nullptr;
}

void Player::RegisterBehaviour(Behaviour* behaviour) {
    _all.Insert(behaviour->GetInstanceID(), behaviour);
}

void Player::UnregisterBehaviour(Behaviour* behaviour) {
    long long id = behaviour->GetInstanceID();
    _all.Remove(id);
    // _listed holds one bit per phase list the behaviour is in, so the others are left alone.
    if (behaviour->_listed & Behaviour::kFixed) {
        _fixed.Remove(id);
    }
    if (behaviour->_listed & Behaviour::kUpdate) {
        _update.Remove(id);
    }
    if (behaviour->_listed & Behaviour::kLate) {
        _late.Remove(id);
    }
}

void Player::QueueStart(Behaviour* behaviour) {
    _starts.emplace_back(behaviour);
}

void Player::RunStarts() {
    // Starts may enable further behaviours; those are started in the same pass.
    while (!_starts.empty()) {
        // The queue is moved out first: a Start that queues more behaviours appends to the emptied
        // _starts, not to the vector being iterated, and the outer loop picks them up.
        auto starts = std::move(_starts);
        _starts.clear();
        for (auto& ref : starts) {
            Behaviour* behaviour = ref.Get();
            if (!behaviour) {
                continue;
            }
            behaviour->_startQueued = false;
            if (behaviour->_started || !behaviour->_onEnabled) {
                continue;
            }
            // Set before the call, so a repeated entry for the same behaviour does not run Start
            // twice.
            behaviour->_started = true;
            CallGuarded(*behaviour, "Start", [behaviour] { behaviour->Start(); });
            behaviour->UpdateCallLists();
        }
    }
}

// Spends accumulated game time in whole steps and carries the rest over. With a step of 0.02, a
// frame of 0.05 runs two steps and leaves 0.01; a following frame of 0.01 completes a third.
void Player::RunFixedSteps() {
    float step = Time::fixedDeltaTime;
    // A step of zero or less would never use up the accumulator, and the loop would not end.
    if (step <= 0.0f) {
        return;
    }
    // deltaTime is already scaled and capped here, so a positive maximumDeltaTime also bounds the
    // steps one frame can run.
    _fixedAccumulator += Time::deltaTime;
    float frameTime = Time::time;
    float frameDelta = Time::deltaTime;
    while (_fixedAccumulator + 1e-7 >= step) {
        _fixedAccumulator -= step;
        _fixedTime += step;
        Time::fixedTime = static_cast<float>(_fixedTime);
        // Inside a fixed step the step is the frame's time, as callers expect.
        Time::time = Time::fixedTime;
        Time::deltaTime = step;
        RunStarts();
        _fixed.Walk(
            [](Behaviour* b) { CallGuarded(*b, "FixedUpdate", [b] { b->FixedUpdate(); }); });
        _routines->RunFixedStepWaits();
    }
    // The 1e-7 slack lets a step run on slightly too little time, which can leave the accumulator
    // just below zero.
    _fixedAccumulator = std::max(0.0, _fixedAccumulator);
    Time::time = frameTime;
    Time::deltaTime = frameDelta;
}

void Player::Frame(float dt) {
    if (_inFrame) {
        Console::LogError("Player::Frame: a frame is already running");
        return;
    }
    _inFrame = true;
    // What the frame's callbacks destroy is released when it ends.
    DispatchScope dispatch;
    dt = std::max(0.0f, dt);

    // 1. Time. One long frame (a hitch, a breakpoint, a shader build) moves
    // game time by the cap at most, so timed effects do not jump past their
    // windows; the unscaled clocks and audio stay real.
    double scaled = static_cast<double>(dt) * std::max(0.0f, Time::timeScale);
    // A cap of 0 or below turns the limit off. With dt 0.5, timeScale 2 and a cap of 0.1, scaled
    // falls from 1.0 to 0.1 while unscaled time moves 0.5.
    if (Time::maximumDeltaTime > 0.0f) {
        scaled = std::min<double>(scaled, Time::maximumDeltaTime);
    }
    // The totals are kept in double and published as float, so float rounding does not build up
    // from frame to frame.
    _time += scaled;
    _unscaledTime += dt;
    ++Time::frameCount;
    Time::deltaTime = static_cast<float>(scaled);
    Time::unscaledDeltaTime = dt;
    Time::AddFrameDelta(Time::deltaTime);
    Time::time = static_cast<float>(_time);
    Time::unscaledTime = static_cast<float>(_unscaledTime);
    if (RunClock::Deterministic()) {
        // The real clock would make two runs differ.
        Time::realtimeSinceStartup = Time::unscaledTime;
        RunClock::SetElapsed(_unscaledTime);
    } else {
        Time::realtimeSinceStartup =
            std::chrono::duration<float>(std::chrono::steady_clock::now() - _startClock).count();
    }
    // Set before any routine resumes below, so a wait begun in this frame is stamped with this
    // frame's number and times.
    _routines->SetClock(Time::frameCount, _time, _unscaledTime);

    // 2. Work from other threads.
    MainThread::RunPending();
    // 3. Input.
    Input::Process();
    // 4. Fixed steps.
    RunFixedSteps();
    // 5. Updates, then routines waiting a frame, a time or a condition.
    RunStarts();
    _update.Walk([](Behaviour* b) { CallGuarded(*b, "Update", [b] { b->Update(); }); });
    _routines->RunUpdateWaits();
    // 6.
    _late.Walk([](Behaviour* b) { CallGuarded(*b, "LateUpdate", [b] { b->LateUpdate(); }); });
    // 7. Rendering.
    if (!_renderHooks.empty()) {
        // A copy, since a hook may add or remove hooks while it runs. Such changes show from the
        // next frame; a hook removed now still gets its call in this one.
        auto hooks = _renderHooks;
        for (auto& hook : hooks) {
            try {
                hook.hook();
            } catch (const std::exception& e) {
                Console::LogError(std::string("Render hook failed: ") + e.what());
            }
        }
    }
    // 8.
    _routines->RunEndOfFrameWaits();
    // 9. Destruction, a scene load, then what the frame wrote is committed.
    Object::ProcessPendingDestroys();
    // If build asks for another load, _loadPending is set again and that load waits for the end of
    // the next frame.
    if (_loadPending) {
        DoLoadScene();
        Object::ProcessPendingDestroys();
    }
    SceneManager::RunPending();
    Object::ProcessPendingDestroys();
    PreferenceStore::CommitFrame();
    CreatedAssets::ReleaseDestroyed();
    CompactLists();
    _inFrame = false;
}

void Player::CompactLists() {
    _all.Compact();
    _fixed.Compact();
    _update.Compact();
    _late.Compact();
}

long long Player::Run() {
    return Run(0);
}

long long Player::Run(long long maxFrames) {
    using Clock = std::chrono::steady_clock;
    long long frames = 0;
    auto last = Clock::now();
    while (!Application::quitRequested && (maxFrames <= 0 || frames < maxFrames)) {
        auto frameStart = Clock::now();
        int target = Application::targetFrameRate;
        float dt = std::chrono::duration<float>(frameStart - last).count();
        // Nothing has elapsed yet, so the first frame gets the nominal length: 0.02 s at a target
        // of 50, or 0 without a target.
        if (frames == 0) {
            dt = target > 0 ? 1.0f / static_cast<float>(target) : 0.0f;
        }
        last = frameStart;
        const bool fixed = RunClock::Deterministic();
        Frame(fixed ? RunClock::FrameDelta() : dt);
        ++frames;
        if (target > 0 && !fixed) {
            // Waits out the rest of the slot counted from the frame's start: at a target of 50, 5
            // ms of work leaves about 15 ms. A frame that overran does not sleep.
            std::this_thread::sleep_until(frameStart +
                                          std::chrono::duration_cast<Clock::duration>(
                                              std::chrono::duration<double>(1.0 / target)));
        }
    }
    // Reached on the frame limit too, so a bounded run also sends OnApplicationQuit.
    Quit();
    return frames;
}

void Player::SetPaused(bool paused) {
    if (_paused == paused) {
        return;
    }
    _paused = paused;
    _all.Walk([paused](Behaviour* b) {
        SceneObject* owner = b->GetSceneObject();
        // Behaviours not yet awoken, being destroyed or on an inactive object get no call.
        // _onEnabled is not consulted.
        if (b->_awoken && !b->_destroying && owner && owner->ActiveInHierarchy()) {
            CallGuarded(*b, "OnApplicationPause", [b, paused] { b->OnApplicationPause(paused); });
        }
    });
}

void Player::Quit() {
    if (_quit) {
        return;
    }
    // Set before the walk, so a Quit from inside OnApplicationQuit, or the one at the end of Run,
    // returns at once.
    _quit = true;
    Application::isQuitting = true;
    Application::quitRequested = true;
    _all.Walk([](Behaviour* b) {
        SceneObject* owner = b->GetSceneObject();
        if (b->_awoken && !b->_destroying && owner && owner->ActiveInHierarchy()) {
            CallGuarded(*b, "OnApplicationQuit", [b] { b->OnApplicationQuit(); });
        }
    });
}

void Player::LoadScene(std::string name, std::function<void()> build) {
    // There is one slot: a second load asked for in the same frame replaces the name and build of
    // the first.
    _loadName = std::move(name);
    _loadBuild = std::move(build);
    _loadPending = true;
    if (!_inFrame) {
        DoLoadScene();
        Object::ProcessPendingDestroys();
    }
}

void Player::DoLoadScene() {
    _loadPending = false;
    // The new scene is active before the old ones are destroyed, so ActiveScene() is valid in
    // their callbacks; old keeps them alive until the function returns.
    auto old = std::move(_loaded);
    _loaded.clear();
    _loaded.push_back(std::make_shared<Scene>(_loadName));
    _active = _loaded.front().get();
    for (auto& scene : old) {
        scene->DestroyAll();
        scene->MarkUnloaded();
    }
    // Moved to a local and cleared before the call, since build may itself call LoadScene and
    // store a new _loadBuild.
    if (auto build = std::move(_loadBuild)) {
        _loadBuild = nullptr;
        build();
    }
}

std::vector<Scene*> Player::LoadedScenes() const {
    std::vector<Scene*> scenes;
    scenes.reserve(_loaded.size());
    for (const auto& scene : _loaded) {
        scenes.push_back(scene.get());
    }
    return scenes;
}

std::vector<Scene*> Player::AllScenes() const {
    std::vector<Scene*> scenes = LoadedScenes();
    scenes.push_back(_kept.get());
    return scenes;
}

Scene* Player::CreateScene(std::string name, bool unique) {
    if (name.empty()) {
        return nullptr;
    }
    for (const auto& scene : _loaded) {
        if (unique && scene->Name() == name) {
            return nullptr;
        }
    }
    _loaded.push_back(std::make_shared<Scene>(std::move(name)));
    return _loaded.back().get();
}

bool Player::SetActiveScene(Scene* scene) {
    // The pointer is only compared until a match is found, so one to a scene already dropped gives
    // false.
    auto it = std::find_if(_loaded.begin(), _loaded.end(),
                           [scene](const std::shared_ptr<Scene>& s) { return s.get() == scene; });
    if (!scene || it == _loaded.end()) {
        return false;
    }
    _active = scene;
    if (scene->Lighting()) {
        scene->Lighting()->Apply();
    }
    return true;
}

std::shared_ptr<Scene> Player::UnloadScene(Scene* scene) {
    auto it = std::find_if(_loaded.begin(), _loaded.end(),
                           [scene](const std::shared_ptr<Scene>& s) { return s.get() == scene; });
    // Refusing the last scene guarantees that front() exists below when a new active scene is
    // needed.
    if (!scene || it == _loaded.end() || _loaded.size() == 1) {
        return nullptr;
    }
    // Held until its objects are gone, so their callbacks still see it.
    std::shared_ptr<Scene> owned = std::move(*it);
    _loaded.erase(it);
    // The replacement is chosen before DestroyAll, so callbacks of the dying objects already see
    // the new active scene.
    if (_active == scene) {
        SetActiveScene(_loaded.front().get());
    }
    owned->DestroyAll();
    return owned;
}

EventHandle Player::AddRenderHook(float order, std::function<void()> hook) {
    EventHandle handle = ++_lastRenderHook;
    // upper_bound puts a hook behind those of equal order: adding order 0 to -1, 0, 5 gives -1, 0,
    // the new 0, 5.
    auto it = std::upper_bound(_renderHooks.begin(), _renderHooks.end(), order,
                               [](float o, const RenderHook& h) { return o < h.order; });
    _renderHooks.insert(it, {handle, order, std::move(hook)});
    return handle;
}

void Player::RemoveRenderHook(EventHandle handle) {
    std::erase_if(_renderHooks, [handle](const RenderHook& h) { return h.handle == handle; });
}

}  // namespace orv::engine
