/*
 * Pins down when a player calls behaviours and when it frees what they destroy. Recorders append
 * "name.callback" entries to a log, and the tests compare the sequence after a frame or an engine
 * call, clearing it between steps. Awake and OnEnable run at once inside the call that adds or
 * activates an object, while Start, the updates and deferred destruction belong to Player::Frame.
 * Several tests set an onUpdate that destroys, disables or adds objects in mid-phase, to fix what
 * the rest of that frame still does.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/Application.h"
#include "engine/Console.h"
#include "engine/DispatchScope.h"
#include "engine/scene/Player.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "tests/engine/Recorder.h"

namespace orv::engine::test {

namespace {
// Given to Only, which drops log entries of other callbacks such as FixedUpdate.
const std::vector<std::string> kFrameCallbacks = {"Awake",      "OnEnable",  "Start",    "Update",
                                                  "LateUpdate", "OnDisable", "OnDestroy"};
}  // namespace

TEST(Lifecycle, PhasesRunInOrderAndEachPhaseInCreationOrder) {
    Log log;  // outlives the player, whose teardown still logs
    Player player;
    AddRecorder("a", log)->logFixed = true;
    AddRecorder("b", log)->logFixed = true;
    EXPECT_EQ((Log{"a.Awake", "a.OnEnable", "b.Awake", "b.OnEnable"}), log);
    log.clear();
    // One 0.02 frame holds one whole fixed step, which runs between Start and Update.
    player.Frame(0.02f);
    EXPECT_EQ((Log{"a.Start", "b.Start", "a.FixedUpdate", "b.FixedUpdate", "a.Update", "b.Update",
                   "a.LateUpdate", "b.LateUpdate"}),
              log);
    log.clear();
    player.Frame(0.01f);  // half a fixed step: none runs
    EXPECT_EQ((Log{"a.Update", "b.Update", "a.LateUpdate", "b.LateUpdate"}), log);
}

TEST(Lifecycle, ActivationAndEnablingDriveAwakeEnableAndDisable) {
    Log log;  // outlives the player, whose teardown still logs
    Player player;
    Recorder* inactive = AddRecorder("off", log, false);
    SceneObject* parent = SceneObject::Create("parent");
    SceneObject* child = SceneObject::Create("child");
    child->GetTransform()->SetParent(parent->GetTransform());
    Recorder* childRecorder = AddRecorder(child, log);
    EXPECT_EQ((Log{"child.Awake", "child.OnEnable"}), log) << "nothing for the inactive object";
    log.clear();

    inactive->GetSceneObject()->SetActive(true);
    // parent has no behaviour yet, so the only trace is its child's: deactivating a parent
    // disables the behaviours beneath it.
    parent->SetActive(false);
    EXPECT_EQ((Log{"off.Awake", "off.OnEnable", "child.OnDisable"}), log);
    EXPECT_FALSE(childRecorder->IsActiveAndEnabled());
    log.clear();

    player.Frame(0.01f);
    EXPECT_EQ((Log{"off.Start", "off.Update", "off.LateUpdate"}), log);
    log.clear();

    // A disabled behaviour on an active object gets Awake only; Start waits
    // until it is enabled.
    parent->SetActive(true);
    // Enabled and disabled again between frames, child never reaches Start, and it stays disabled
    // for the rest of the test.
    childRecorder->SetEnabled(false);
    auto disabled = std::make_shared<Recorder>();
    disabled->log = &log;
    // Disabled before it is added, so that AddComponent runs Awake without OnEnable.
    disabled->SetEnabled(false);
    parent->AddComponent(disabled);
    player.Frame(0.01f);
    EXPECT_EQ(
        (Log{"child.OnEnable", "child.OnDisable", "parent.Awake", "off.Update", "off.LateUpdate"}),
        Only(log, kFrameCallbacks));
    log.clear();
    // OnEnable runs in this call; the missed Start comes at the beginning of the next frame.
    disabled->SetEnabled(true);
    player.Frame(0.01f);
    EXPECT_EQ((Log{"parent.OnEnable", "parent.Start", "off.Update", "parent.Update",
                   "off.LateUpdate", "parent.LateUpdate"}),
              Only(log, kFrameCallbacks));
}

TEST(Lifecycle, DestroyDuringUpdateIsDeferredToTheEndOfTheFrame) {
    Log log;  // outlives the player, whose teardown still logs
    Player player;
    Recorder* a = AddRecorder("a", log);
    Recorder* b = AddRecorder("b", log);
    Recorder* c = AddRecorder("c", log);
    player.Frame(0.01f);
    log.clear();
    Ref<Recorder> refB = b, refC = c;
    a->onUpdate = [&](Recorder&) {
        // Destroy only marks b's object, so b still gets Update and LateUpdate in this frame.
        // DestroyImmediate on c runs OnDisable and OnDestroy inside a's Update, and c, whose turn
        // was still to come, gets no Update.
        Object::Destroy(refB->GetSceneObject());
        Object::DestroyImmediate(refC.Get());
        a->onUpdate = nullptr;
    };
    player.Frame(0.01f);
    EXPECT_EQ((Log{"a.Update", "c.OnDisable", "c.OnDestroy", "b.Update", "a.LateUpdate",
                   "b.LateUpdate", "b.OnDisable", "b.OnDestroy"}),
              log);
    EXPECT_FALSE(refB);
    EXPECT_FALSE(refC);
    EXPECT_EQ(nullptr, SceneObject::Find("b"));
    EXPECT_NE(nullptr, SceneObject::Find("c")) << "only the component was destroyed";
}

TEST(Lifecycle, ObjectDestroyingItselfFinishesItsCallbackAndItsChildrenGoToo) {
    Log log;  // outlives the player, whose teardown still logs
    Player player;
    Recorder* parent = AddRecorder("parent", log);
    SceneObject* child = SceneObject::Create("child");
    child->GetTransform()->SetParent(parent->GetTransform());
    AddRecorder(child, log);
    Ref<SceneObject> childRef = child;
    player.Frame(0.01f);
    log.clear();
    parent->onUpdate = [](Recorder& self) {
        Object::DestroyImmediate(self.GetSceneObject());
        self.value = 42;  // still safe: memory is kept until the frame ends
    };
    player.Frame(0.01f);
    // Both OnDisable calls come before the first OnDestroy, parent before child. The child's
    // Update was still due in this phase and is dropped.
    EXPECT_EQ((Log{"parent.Update", "parent.OnDisable", "child.OnDisable", "parent.OnDestroy",
                   "child.OnDestroy"}),
              Only(log, kFrameCallbacks));
    EXPECT_FALSE(childRef);
    EXPECT_EQ(0, player.ActiveScene().RootCount());
}

TEST(Lifecycle, ABehaviourDisabledAndEnabledAgainDuringUpdatesKeepsItsTurn) {
    Log log;
    Player player;
    Recorder* a = AddRecorder("a", log);
    Recorder* b = AddRecorder("b", log);
    Recorder* c = AddRecorder("c", log);
    player.Frame(0.01f);
    log.clear();
    b->onUpdate = [&](Recorder&) {
        // c's turn comes after b's, and the toggle neither loses nor repeats it. a has already
        // updated, so disabling it only costs its LateUpdate.
        c->SetEnabled(false);
        c->SetEnabled(true);
        a->SetEnabled(false);
    };
    player.Frame(0.01f);
    EXPECT_EQ((Log{"a.Update", "b.Update", "c.OnDisable", "c.OnEnable", "a.OnDisable", "c.Update",
                   "b.LateUpdate", "c.LateUpdate"}),
              Only(log, kFrameCallbacks));
}

TEST(Lifecycle, ObjectsAddedDuringAFrameAwakeAtOnceAndStartNextFrame) {
    Log log;  // outlives the player, whose teardown still logs
    Player player;
    Recorder* a = AddRecorder("a", log);
    player.Frame(0.01f);
    log.clear();
    a->onUpdate = [&](Recorder& self) {
        self.onUpdate = nullptr;
        AddRecorder("late", log);
    };
    player.Frame(0.01f);
    // late is awake within a's Update but gets no Update or LateUpdate until its Start has run, at
    // the beginning of the next frame.
    EXPECT_EQ((Log{"a.Update", "late.Awake", "late.OnEnable", "a.LateUpdate"}), log);
    log.clear();
    player.Frame(0.01f);
    EXPECT_EQ((Log{"late.Start", "a.Update", "late.Update", "a.LateUpdate", "late.LateUpdate"}),
              log);
}

TEST(Lifecycle, PauseAndQuitReachEveryAwakeBehaviourOnAnActiveObject) {
    Log log;  // outlives the player, whose teardown still logs
    Player player;
    AddRecorder("a", log);
    // Disabled but awake, so it still hears pause and quit; off was never activated and hears
    // neither.
    AddRecorder("b", log)->SetEnabled(false);
    AddRecorder("off", log, false);
    log.clear();
    player.SetPaused(true);
    // A repeated pause or quit changes nothing and must not reach the behaviours again.
    player.SetPaused(true);
    player.SetPaused(false);
    EXPECT_FALSE(Application::isQuitting);
    player.Quit();
    player.Quit();
    EXPECT_TRUE(Application::isQuitting);
    EXPECT_TRUE(Application::quitRequested);
    EXPECT_EQ((Log{"a.OnApplicationPause(True)", "b.OnApplicationPause(True)",
                   "a.OnApplicationPause(False)", "b.OnApplicationPause(False)",
                   "a.OnApplicationQuit", "b.OnApplicationQuit"}),
              log);
}

TEST(Lifecycle, AFailingCallbackIsLoggedAndTheFrameGoesOn) {
    Log log;  // outlives the player, whose teardown still logs
    Player player;
    std::vector<std::string> errors;
    int handle =
        Console::AddLogHandler([&](const std::string& text, const std::string&, LogType type) {
            if (type == LogType::Error) {
                errors.push_back(text);
            }
        });
    AddRecorder("bad", log)->onUpdate = [](Recorder&) { throw std::runtime_error("boom"); };
    AddRecorder("good", log);
    player.Frame(0.01f);
    // errors is destroyed before player, so the handler has to go before teardown could log into
    // it.
    Console::RemoveLogHandler(handle);
    EXPECT_EQ((Log{"Update of bad failed: boom"}), errors);
    EXPECT_EQ((Log{"bad.Update", "good.Update"}), Only(log, {"Update"}));
}

// What a callback destroys stays in memory until the outermost engine call
// running it has returned; without one it is freed at once. Each case
// touches the destroyed object after the destroying call, which
// AddressSanitizer reports if it was freed.
TEST(Lifecycle, DestroyedObjectsAreFreedWhenTheOutermostDispatchEnds) {
    Log log;
    Player player;
    // Destroyed before player, so each watched recorder must be freed by the end of the test, or
    // its onFreed would write into a dead log.
    Log freed;
    auto watched = [&](const std::string& name) {
        Recorder* recorder = AddRecorder(name, log);
        recorder->onFreed = [&freed, name] { freed.push_back(name); };
        return recorder;
    };

    Object::DestroyImmediate(watched("alone")->GetSceneObject());
    EXPECT_EQ((Log{"alone"}), freed) << "outside any dispatch: at once";

    // Inside a frame: the object itself, and the whole scene it is in.
    Recorder* self = watched("self");
    Scene* first = &player.ActiveScene();
    Scene* second = player.CreateScene("second");
    // New objects go into the active scene, so second is active just while inScene is created.
    // Frames update both scenes.
    player.SetActiveScene(second);
    Recorder* inScene = watched("inScene");
    player.SetActiveScene(first);
    player.Frame(0.01f);
    self->onUpdate = [&](Recorder& r) {
        Object::DestroyImmediate(r.GetSceneObject());
        r.value = 1;
        freed.push_back("self callback ends");
    };
    inScene->onUpdate = [&](Recorder& r) {
        player.UnloadScene(second);
        r.value = 1;
    };
    player.Frame(0.01f);
    // The entry from inside the callback comes before self, which shows the memory was still held
    // then.
    EXPECT_EQ((Log{"alone", "self callback ends", "self", "inScene"}), freed)
        << "at the end of the frame, in the order destroyed";

    // Outside a frame, inside an engine call: Awake of a new component or
    // of a copy destroys its object.
    freed.clear();
    auto destroysItsObject = std::make_shared<Recorder>();
    destroysItsObject->onAwake = [](Recorder& r) { Object::DestroyImmediate(r.GetSceneObject()); };
    destroysItsObject->onFreed = [&freed] { freed.push_back("added"); };
    // Moved in, so the test holds no owner that would keep the component alive. The result is null
    // because Awake has already destroyed it.
    EXPECT_EQ(nullptr, SceneObject::Create("host")->AddComponent(std::move(destroysItsObject)));
    EXPECT_EQ((Log{"added"}), freed);
    auto original = std::make_shared<SceneObject>();
    auto* prototype = original->AddComponent<Recorder>();
    // Set after the prototype was added, so it is the copy, made with the same callback, that
    // destroys itself.
    prototype->onAwake = [](Recorder& r) { Object::DestroyImmediate(r.GetSceneObject()); };
    EXPECT_EQ(nullptr, Object::InstantiateInto(original.get(), player.ActiveScene()));

    // A destructor that destroys another object: released in the same pass.
    freed.clear();
    Recorder* keeper = watched("keeper");
    Ref<SceneObject> kept = watched("kept")->GetSceneObject();
    // Replaces the callback set by watched, so it has to log keeper itself. kept is held as a Ref,
    // copied into the lambda.
    keeper->onFreed = [&freed, kept] {
        freed.push_back("keeper");
        Object::DestroyImmediate(kept.Get());
    };
    player.Frame(0.01f);
    keeper->onUpdate = [](Recorder& r) { Object::DestroyImmediate(r.GetSceneObject()); };
    player.Frame(0.01f);
    EXPECT_EQ((Log{"keeper", "kept"}), freed);
    // Nothing may stay parked after the frame, not even what was destroyed during the release.
    EXPECT_EQ(0u, DispatchScope::ParkedCount());
}

TEST(Lifecycle, PlayerTeardownDestroysEverything) {
    Log log;
    {
        Player player;
        AddRecorder("a", log);
        log.clear();
    }
    // The player's destructor runs the callbacks in the order of an ordinary destroy, and
    // afterwards there is no current player.
    EXPECT_EQ((Log{"a.OnDisable", "a.OnDestroy"}), log);
    EXPECT_EQ(nullptr, Player::Current());
}

}  // namespace orv::engine::test
