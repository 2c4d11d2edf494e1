#pragma once
// The player owns the scenes and runs frames. One frame:
//  1. time advances (Time);
//  2. work posted to the main thread runs (MainThread::RunPending);
//  3. input moves through its phases (Input);
//  4. fixed steps for the accumulated scaled time: Start for new behaviours,
//     FixedUpdate, then routines waiting for a fixed step;
//  5. Start for new behaviours, Update, then routines waiting a frame, a
//     time or a condition;
//  6. LateUpdate;
//  7. rendering: the render hooks in order (the UI panel pass below order
//     0, the cameras by depth and the present at 0: RenderPhase);
//  8. routines waiting for the end of the frame;
//  9. pending destruction, a pending scene load, then the preference store
//     commits what the frame wrote; last, the memory of every object the
//     frame destroyed is released.
// One player at a time; it is Player::Current() while it exists. Destroying
// the player destroys every object (OnDisable, OnDestroy). Main thread only.

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/CallList.h"
#include "engine/Event.h"
#include "engine/Object.h"

namespace orv::engine {

class Behaviour;
class RoutineScheduler;
class Scene;
class SceneObject;

class Player {
public:
    Player();
    ~Player();
    Player(const Player&) = delete;
    Player& operator=(const Player&) = delete;

    // The running player, or null.
    static Player* Current();

    // Runs one frame with dt seconds of unscaled time (tests).
    void Frame(float dt);
    // Runs frames on the real clock at Application::targetFrameRate (as fast
    // as possible when it is 0 or below) until Application::quitRequested is
    // set, then quits. Returns the number of frames run.
    long long Run();
    // Runs at most maxFrames frames of Run (0: no limit).
    long long Run(long long maxFrames);

    // Application pause and resume: OnApplicationPause to every behaviour.
    // Frames go on running; a repeated state is ignored.
    void SetPaused(bool paused);
    bool Paused() const { return _paused; }
    // OnApplicationQuit to every behaviour, once; Application::isQuitting is
    // true from its start. Run stops after the frame.
    void Quit();

    // The active scene: new objects go there and its lighting applies.
    Scene& ActiveScene() { return *_active; }
    // The scene of the objects kept across loads ("DontDestroyOnLoad").
    Scene& KeptScene() { return *_kept; }
    // The loaded scenes in load order (the kept scene is not among them).
    std::vector<Scene*> LoadedScenes() const;
    // The loaded scenes, then the kept scene.
    std::vector<Scene*> AllScenes() const;
    // Replaces every loaded scene: every object of them is destroyed
    // (objects kept across loads stay), a new scene of that name is made
    // active and build runs to fill it. Inside a frame this happens at its
    // end.
    void LoadScene(std::string name, std::function<void()> build = {});
    // A new empty loaded scene (not active); null for an empty name, and
    // when `unique` asks for it, for a name a loaded scene has already.
    Scene* CreateScene(std::string name, bool unique = true);
    // Makes a loaded scene active and applies its lighting; false for a
    // scene that is not loaded.
    bool SetActiveScene(Scene* scene);
    // Destroys the scene's objects now and drops it from the loaded scenes;
    // returns it, so a caller can still name it before letting go (its Refs
    // read null once the last holder lets go). The last loaded scene cannot
    // be unloaded (null). When the active scene goes, the first remaining
    // one becomes active.
    std::shared_ptr<Scene> UnloadScene(Scene* scene);

    // Rendering hooks, called in phase 7 by ascending order, equal orders in
    // the order they were added. Returns a handle for RemoveRenderHook.
    EventHandle AddRenderHook(float order, std::function<void()> hook);
    void RemoveRenderHook(EventHandle handle);

    // True while a frame runs.
    bool InFrame() const { return _inFrame; }
    // Unique for the process: tells a new player from an earlier one at the
    // same address (for subsystems that hook into each player once).
    long long Serial() const { return _serial; }
    RoutineScheduler& Routines() { return *_routines; }

private:
    friend class Behaviour;
    friend class SceneObject;
    friend class Object;

    void RegisterBehaviour(Behaviour* behaviour);
    void UnregisterBehaviour(Behaviour* behaviour);
    void QueueStart(Behaviour* behaviour);
    void RunStarts();
    void RunFixedSteps();
    void CompactLists();
    void DoLoadScene();

    std::vector<std::shared_ptr<Scene>> _loaded;
    Scene* _active = nullptr;
    std::shared_ptr<Scene> _kept;
    std::unique_ptr<RoutineScheduler> _routines;
    CallList<Behaviour> _all;
    CallList<Behaviour> _fixed;
    CallList<Behaviour> _update;
    CallList<Behaviour> _late;
    std::vector<Ref<Behaviour>> _starts;

    struct RenderHook {
        EventHandle handle;
        float order;
        std::function<void()> hook;
    };
    std::vector<RenderHook> _renderHooks;
    EventHandle _lastRenderHook = 0;

    bool _loadPending = false;
    std::string _loadName;
    std::function<void()> _loadBuild;

    std::chrono::steady_clock::time_point _startClock;
    double _time = 0.0;
    double _unscaledTime = 0.0;
    double _fixedTime = 0.0;
    double _fixedAccumulator = 0.0;
    bool _paused = false;
    bool _quit = false;
    bool _inFrame = false;
    long long _serial = 0;
};

}  // namespace orv::engine
