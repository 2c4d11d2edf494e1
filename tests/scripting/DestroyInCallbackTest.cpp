// Scripts destroy objects from inside the engine's own callbacks: the object,
// its parent, a sibling in the same update list or the whole scene, from an
// update, a late update, another object's onDestroy, a routine, a UI click,
// an animation event and an activation outside any frame. The destroyed
// objects are gone for the scripts at once and the frame goes on; under
// AddressSanitizer a C++ frame touching freed memory fails the case.

#include <gtest/gtest.h>

#include <string>
#include <tuple>

#include "core/app/OrvScheduler.h"
#include "engine/DispatchScope.h"
#include "engine/Input.h"
#include "engine/scene/Player.h"
#include "engine/scene/SceneObject.h"
#include "scripting/bind/ObjectStack.h"
#include "scripting/bindings/Bindings.h"
#include "scripting/events/LuaAnimationEvent.h"
#include "scripting/events/LuaBehaviourEvent.h"
#include "tests/scripting/LuaTestState.h"
#include "tests/toolkit/UIFixture.h"
#include "toolkit/UIButton.h"

namespace orv {
namespace {

using engine::Input;
using engine::SceneObject;

// How the destroying call is reached; each arms `fire` on the object "me".
const char* Arming(const std::string& callback) {
    // The first branches replace a hook in a table that is already attached to its object, so
    // `fire` runs from inside the matching engine callback in a later frame.
    if (callback == "update") {
        return "hooks.me.update = fire";
    }
    if (callback == "lateUpdate") {
        return "hooks.me.lateUpdate = fire";
    }
    if (callback == "onDestroy") {
        // This replaces victim's default onDestroy hook, so the new function has to do the
        // counting in `gone.victim` itself before it fires. Victim is destroyed here merely to get
        // into its onDestroy; the object under test then dies inside that callback.
        return R"(
            hooks.victim.onDestroy = function() gone.victim = (gone.victim or 0) + 1; fire() end
            Object.Destroy(victim)
        )";
    }
    if (callback == "routine") {
        // The chunk returns at once and `fire` runs from a routine, during the frames that the
        // test body plays afterwards.
        return "OrvCo.WaitForFrame(2, fire)";
    }
    if (callback == "click") {
        return "me:GetComponent(UIButton):AddOnClick(fire, false)";
    }
    if (callback == "animation") {
        // The event sits at 0.25 s of a 0.5 s clip. The test plays ten frames of 0.1 s, 1 s in
        // all, so playback passes the event with time to spare.
        return R"(
            me:AddComponent(LuaAnimationEvent).callback = function() fire() end
            local clip = AnimationClip.New("hit", 0.5)
            clip:AddEvent(0.25, "AnimationEvent", "hit")
            clip:SetLinearCurve("", "localPosition.x", 0, 0, 0.5, 1)
            local anim = me:AddComponent(Animation)
            anim:AddClip(clip, "hit")
            anim:Play("hit")
        )";
    }
    // Outside any frame: the chunk itself activates the object.
    return "me:SetActive(false); hooks.me.onEnable = fire; me:SetActive(true)";
}

// The objects each target takes with it.
std::vector<std::string> Gone(const std::string& target) {
    // The lists have to follow the hierarchy built by the fixture: destroying parent takes its
    // children me and sibling along, while other and victim are separate roots and survive it.
    if (target == "self") {
        return {"me"};
    }
    if (target == "parent") {
        return {"parent", "me", "sibling"};
    }
    if (target == "sibling") {
        return {"sibling"};
    }
    // Reached for "scene", where each root is destroyed and so all five tracked objects go.
    return {"parent", "me", "sibling", "other", "victim"};
}

// The parameter is a pair: the callback that reaches the destroying call, and the target it
// destroys. The constructor builds the objects and the Lua function `fire`; the test body then
// sets the global `target` and arms one callback, so all the pairs share one scene and one set of
// checks.
class DestroyInCallbackTest
    : public ::testing::TestWithParam<std::tuple<const char*, const char*>> {
protected:
    static constexpr int kSize = 64;

    DestroyInCallbackTest() {
        SceneObject::Create("Scheduler")->AddComponent<OrvScheduler>();
        ui = toolkit::test::UIScene::Make(kSize, kSize);
        // SetMainTexture is given a raw pointer, so this member keeps the texture alive while the
        // widget uses it. Its 2 by 2 size is why four colours are supplied.
        white = std::make_shared<engine::Texture2D>(2, 2);
        white->SetPixels32(std::vector<engine::Color32>(4, {255, 255, 255, 255}));
        white->Apply();
        RegisterBindings(lua.state.Bindings());

        // parent (under the UI root) holds me (a button) and sibling; other
        // and victim are roots of their own.
        SceneObject* parent = Tracked(toolkit::UITools::AddChild(ui.rootObject), "parent");
        SceneObject* me = Tracked(toolkit::UITools::AddChild(parent), "me");
        auto* face = me->AddComponent<toolkit::UITexture>();
        face->SetMainTexture(white.get());
        face->SetDimensions(20, 20);
        face->raycastTarget = true;
        me->AddComponent<toolkit::UIButton>();
        Tracked(toolkit::UITools::AddChild(parent), "sibling");
        Tracked(SceneObject::Create(), "other");
        Tracked(SceneObject::Create(), "victim");
        // Reads the globals set by Tracked, so it must run after all five calls. The hooks count
        // their runs, which makes a second onDestroy show up as 2. `fire` looks up `target` only
        // when called, acts once although an armed update would call it in each frame, and stores
        // other's update count so that the test can tell whether updates went on afterwards.
        // DestroyImmediate makes the object go while the callback that called `fire` is still
        // running.
        lua.Run(R"(
            gone, updates, fired = {}, {}, false
            hooks = {}
            for _, go in ipairs({parent, me, sibling, other, victim}) do
              local name = go.name
              hooks[name] = {
                onDestroy = function() gone[name] = (gone[name] or 0) + 1 end,
                update = function() updates[name] = (updates[name] or 0) + 1 end,
              }
              go:GetComponent(LuaBehaviourEvent).luaTable = hooks[name]
            end
            local targets = {
              self = function() Object.DestroyImmediate(me) end,
              parent = function() Object.DestroyImmediate(parent) end,
              sibling = function() Object.DestroyImmediate(sibling) end,
              scene = function()
                for _, root in ipairs(SceneManager.GetActiveScene():GetRootSceneObjects()) do
                  Object.DestroyImmediate(root)
                end
              end,
            }
            function fire()
              if fired then return end
              fired = true
              otherUpdatesThen = updates.other or 0
              targets[target]()
            end
        )");
    }

    // Gives the object a script component and publishes it as a Lua global under the same name.
    // The name does triple duty: it is the global, the key in `hooks`, `gone` and `updates`, and
    // what SceneObject::Find looks for. lua_setglobal pops the pushed object, so the Lua stack
    // ends as it began.
    SceneObject* Tracked(SceneObject* object, const char* name) {
        object->SetName(name);
        object->AddComponent<LuaBehaviourEvent>();
        bind::PushObject(lua.state.L(), object);
        lua_setglobal(lua.state.L(), name);
        return object;
    }

    void Frame() { player.Frame(0.1f); }

    // Members are destroyed in reverse order, so the Lua state goes first and the player last.
    engine::Player player;
    toolkit::test::UIScene ui;
    std::shared_ptr<engine::Texture2D> white;
    test::LuaTestState lua;
};

TEST_P(DestroyInCallbackTest, TheDestroyedAreGoneAndTheFrameGoesOn) {
    const std::string callback = std::get<0>(GetParam());
    const std::string target = std::get<1>(GetParam());
    // `target` must be set before arming, because the activation case calls `fire` within the
    // arming chunk itself.
    lua.Run(std::string("target = '") + target + "'");
    lua.Run(Arming(callback));

    // The middle of the 64 by 64 screen, (32, 32), where the touch has to land on me's 20 by 20
    // face.
    const engine::Vector2 onMe(kSize / 2.0f, kSize / 2.0f);
    Frame();
    // Press and release are separated by a frame, so that the button sees the press before the
    // release that completes the click. The touch is sent in the other cases too, where me may
    // already be gone by then.
    Input::BeginTouch(0, onMe);
    Frame();
    Input::EndTouch(0, onMe);
    for (int i = 0; i < 8; ++i) {
        Frame();
    }

    // Checked first, since an arming that never fired would make the checks below meaningless.
    ASSERT_EQ(lua.Eval("fired"), "true");
    const std::vector<std::string> gone = Gone(target);
    for (const char* name : {"parent", "me", "sibling", "other", "victim"}) {
        // In the onDestroy cases victim is gone whatever the target is. With "onDestroy" and
        // "sibling", for example, victim and sibling are expected gone, while parent, me and other
        // stay.
        const bool expectGone = std::find(gone.begin(), gone.end(), name) != gone.end() ||
                                (callback == "onDestroy" && std::string(name) == "victim");
        EXPECT_EQ(lua.Eval(std::string("Object.IsNull(") + name + ")"),
                  expectGone ? "true" : "false")
            << name;
        EXPECT_EQ(lua.Eval(std::string("gone.") + name + " or 0"), expectGone ? "1" : "0")
            << name << "'s onDestroy runs once";
    }
    // The scene target destroys other as well, so its count could not grow there.
    if (target != "scene") {
        EXPECT_EQ(lua.Eval("(updates.other or 0) > otherUpdatesThen"), "true")
            << "the frames go on";
    }
    // Of the four targets, sibling is the one that leaves me alive.
    EXPECT_EQ(SceneObject::Find("me") == nullptr, target != "sibling");
    EXPECT_EQ(engine::DispatchScope::ParkedCount(), 0u) << "released when the frame ended";
    EXPECT_TRUE(lua.errors.empty());
}

// Seven callbacks times four targets give 28 cases. "activation" has no branch in Arming and takes
// its final return.
INSTANTIATE_TEST_SUITE_P(
    Callbacks, DestroyInCallbackTest,
    ::testing::Combine(::testing::Values("update", "lateUpdate", "onDestroy", "routine", "click",
                                         "animation", "activation"),
                       ::testing::Values("self", "parent", "sibling", "scene")),
    [](const auto& info) {
        // Yields names such as update_self; googletest accepts just letters, digits and
        // underscores here.
        return std::string(std::get<0>(info.param)) + "_" + std::get<1>(info.param);
    });

}  // namespace
}  // namespace orv
