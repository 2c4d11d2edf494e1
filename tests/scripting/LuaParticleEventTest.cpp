// The effect-completion component: the length it works out from the
// effect's particle systems and clips, and the callback as scripts use it.

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/Time.h"
#include "engine/anim/Animation.h"
#include "engine/anim/ParticleSystem.h"
#include "engine/scene/Player.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "scripting/bindings/Bindings.h"
#include "scripting/events/LuaParticleEvent.h"
#include "tests/scripting/LuaTestState.h"

namespace orv {
namespace {

using engine::SceneObject;

engine::ParticleSystem* AddParticles(SceneObject* object, float duration) {
    auto* system = object->AddComponent<engine::ParticleSystem>();
    system->duration = duration;
    return system;
}

SceneObject* Child(SceneObject* parent, const std::string& name) {
    SceneObject* child = SceneObject::Create(name);
    child->GetTransform()->SetParent(parent->GetTransform());
    return child;
}

// An effect tree: the root's own systems, then one child per duration
// (nested one below the other when `nested`), optional clip lengths on a
// last child.
struct Effect {
    // Build uses just the first entry, so a second duration here would have no effect.
    std::vector<float> own;
    std::vector<float> below;
    // Lengths of the clips; a non-empty list adds one more child, which holds them all in a single
    // Animation.
    std::vector<float> clips;
    bool nested = false;
};

// Returns the root still inactive, so a test can add the event component and set its fields before
// the activation that works out the length. Deactivating comes first, before any component or
// child is added.
SceneObject* Build(const Effect& effect) {
    SceneObject* root = SceneObject::Create("fx");
    root->SetActive(false);
    if (!effect.own.empty()) {
        AddParticles(root, effect.own.front());
    }
    SceneObject* parent = root;
    for (float duration : effect.below) {
        SceneObject* child = Child(parent, "ps");
        AddParticles(child, duration);
        // Moving the parent down makes a chain: {1, 6} becomes root, then the system of 1, then
        // the system of 6 below it. Otherwise both hang directly under the root.
        if (effect.nested) {
            parent = child;
        }
    }
    if (!effect.clips.empty()) {
        auto* animation = Child(root, "anim")->AddComponent<engine::Animation>();
        int n = 0;
        for (float length : effect.clips) {
            // The counter gives each clip its own key (clip0, clip1), so clips of equal length
            // stay separate entries.
            const std::string name = "clip" + std::to_string(n++);
            animation->AddClip(std::make_shared<engine::AnimationClip>(name, length), name);
        }
    }
    return root;
}

TEST(LuaParticleEventLength, IsWorkedOutAtFirstActivationWhenNotSet) {
    struct Case {
        const char* name;
        Effect effect;
        bool ui;
        float preset;
        float expected;
    };
    // Values are durations in the order own, below, clips. The nested row gives 2 * 6 + 3.6 =
    // 15.6; the row with an own system of 10 counts just the 1 below it, 2 * 1 + 3.6 = 5.6. The
    // rows with {1, 2} below pin 5.6 as well. A clip of 7 exceeds that and replaces it, without
    // the added 3.6. UI rows use a system's duration as it stands.
    const std::vector<Case> cases = {
        {"twice the longest system plus 3.6", {{}, {1, 2}, {}}, false, 0, 5.6f},
        {"a longer clip wins", {{}, {1, 2}, {7}}, false, 0, 7},
        {"a shorter clip does not", {{}, {1, 2}, {3}}, false, 0, 5.6f},
        {"nested systems count", {{}, {1, 6}, {}, true}, false, 0, 15.6f},
        {"the object's own system does not", {{10}, {1}, {}}, false, 0, 5.6f},
        {"nothing to play", {}, false, 0, 0},
        {"UI: the object's own system", {{3}, {8}, {}}, true, 0, 3},
        {"UI: else the first system below", {{}, {4, 9}, {}}, true, 0, 4},
        {"UI: nothing to play", {{}, {}, {20}}, true, 0, 0},
        {"a preset length is kept", {{}, {1, 2}, {7}}, false, 1.5f, 1.5f},
    };
    engine::Player player;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SceneObject* root = Build(c.effect);
        auto* event = root->AddComponent<LuaParticleEvent>();
        // Both fields must be in place before SetActive(true), since activation reads them; a
        // preset of 0 stands for not set.
        event->isUseUI = c.ui;
        event->mTotalTime = c.preset;
        root->SetActive(true);
        player.Frame(0.01f);
        EXPECT_NEAR(c.expected, event->mTotalTime, 1e-5f);
        // One frame of 0.01 is far shorter than any non-zero length in the table, so completion
        // here can come from a zero length alone.
        EXPECT_EQ(c.expected == 0.0f, event->Completed()) << "a zero length completes at once";
    }
}

// Each test starts with an active effect of length 0.5 and the script globals fx, event, calls and
// onComplete. The calls table records the name of the object passed to each callback, so its
// length is the number of completions seen.
class LuaParticleEventScript : public ::testing::Test {
protected:
    LuaParticleEventScript() {
        RegisterBindings(lua.state.Bindings());
        SceneObject* fx = SceneObject::Create("fx");
        event = fx->AddComponent<LuaParticleEvent>();
        // With the default step of 0.25 the effect completes on the second frame. Both numbers are
        // exact in binary, which lets tests compare the timer with EXPECT_EQ.
        event->mTotalTime = 0.5f;
        lua.Run(R"(
            fx = SceneObject.Find("fx")
            event = fx:GetComponent(LuaParticleEvent)
            calls = {}
            function onComplete(o) calls[#calls + 1] = o.name end
            event.complete = onComplete
        )");
    }
    int Calls() { return std::stoi(lua.Eval("#calls")); }
    void Frames(int count, float dt = 0.25f) {
        for (int i = 0; i < count; ++i) {
            player.Frame(dt);
        }
    }

    engine::Player player;
    test::LuaTestState lua;
    LuaParticleEvent* event = nullptr;
};

TEST_F(LuaParticleEventScript, CompletesOnceAndIsReArmedBySettingTheCallbackOrResetting) {
    Frames(1);
    EXPECT_EQ(0, Calls());
    Frames(1);
    EXPECT_EQ(1, Calls());
    EXPECT_EQ("fx", lua.Eval("calls[1]"));
    Frames(4);
    EXPECT_EQ(1, Calls()) << "completed: no more counting";

    lua.Run("event:Reset()");
    Frames(1);  // a quarter of the way
    lua.Run("event.complete = onComplete");
    EXPECT_EQ(0.25f, event->Timer()) << "re-arming keeps the count";
    Frames(1);
    EXPECT_EQ(2, Calls());
    // Here the callback is set after completion, without a Reset; that alone is enough for another
    // run.
    lua.Run("event.complete = onComplete");
    Frames(2);
    EXPECT_EQ(3, Calls());

    // Execute calls the callback at once, with no frame in between, even though the component has
    // already completed.
    lua.Run("event:Execute()");
    EXPECT_EQ(4, Calls());
    EXPECT_TRUE(event->Completed()) << "Execute leaves the flags alone";
    EXPECT_TRUE(lua.errors.empty());
}

TEST_F(LuaParticleEventScript, PauseSpeedAndUnscaledTimeShapeTheCount) {
    // Four paused frames would add up to 1.0, twice the length. After that a single frame at speed
    // 2 counts 0.25 * 2 = 0.5 and completes, in place of the usual two.
    lua.Run("event:Pause(true)");
    Frames(4);
    EXPECT_EQ(0, Calls());
    lua.Run("event:Pause(false) event:UpdateSpeed(2)");
    Frames(1);
    EXPECT_EQ(1, Calls()) << "twice as fast";

    // The time scale is static and shared with other tests, so it is set back to 1 below before
    // the last check.
    engine::Time::timeScale = 0.0f;
    lua.Run("event:Reset() event:UpdateSpeed(1)");
    Frames(4);
    EXPECT_EQ(1, Calls()) << "game time stands still";
    lua.Run("event.UnscaledTime = true");
    Frames(2);
    engine::Time::timeScale = 1.0f;
    EXPECT_EQ(2, Calls()) << "real time goes on";
}

TEST_F(LuaParticleEventScript, DisablingDropsTheCallbackAndTheCount) {
    Frames(1);
    event->SetEnabled(false);
    EXPECT_EQ(0.0f, event->Timer());
    event->SetEnabled(true);
    // Four frames cover the whole length again. The count still runs to completion after
    // re-enabling, but there is no callback left to call.
    Frames(4);
    EXPECT_EQ(0, Calls());
    EXPECT_TRUE(event->Completed());
}

TEST_F(LuaParticleEventScript, ACallbackMayDestroyItsEffect) {
    // The name is read before the object is destroyed. The fixture's event pointer must not be
    // used after this, so the checks go through Lua, where fx remains a variable but tests as
    // null.
    lua.Run("event.complete = function(o) calls[1] = o.name; Object.DestroyImmediate(o) end");
    Frames(2);
    EXPECT_EQ(1, Calls());
    EXPECT_EQ("true", lua.Eval("Object.IsNull(fx)"));
    EXPECT_TRUE(lua.errors.empty());
}

}  // namespace
}  // namespace orv
