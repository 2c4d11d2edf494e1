// Scripts play a skeleton through SkelAnim and receive its errors as Lua errors.

#include <gtest/gtest.h>

#include "anim/SkelAnim.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Player.h"
#include "engine/scene/SceneObject.h"
#include "scripting/bindings/Bindings.h"
#include "tests/scripting/LuaTestState.h"

namespace orv {
namespace {

// Plays one small skeleton from Lua in two ways: through a SkelAnim set up in C++, and through a
// SkeletonAnimation that the script builds from the same JSON. Both tests start the clip and hook
// callbacks in a chunk, then pump frames and read what the callbacks left in globals. The expected
// counts follow from this data: the turn lasts 1 s, its event falls at 0.5 s and the rotation goes
// from 0 to 90 degrees.
constexpr std::string_view kSkeleton = R"({
  "bones": [{"name": "root"}],
  "slots": [{"name": "hand", "bone": "root"}],
  "events": [{"name": "hit", "int": 4, "string": "pow"}],
  "animations": {"turn": {"bones": {"root": {"rotate": [{"time": 0, "angle": 0}, {"time": 1, "angle": 90}]}},
                          "events": [{"time": 0.5, "name": "hit"}]}}
})";

TEST(SkelAnimBindingTest, ScriptsPlayCountAndGetErrorsAsLuaErrors) {
    engine::Player player;
    engine::SceneObject* hero = engine::SceneObject::Create("Hero");
    hero->AddComponent<engine::MeshRenderer>();
    auto* animation = hero->AddComponent<skeleton::SkeletonAnimation>();
    animation->skeletonDataAsset = std::make_shared<skeleton::SkeletonDataAsset>();
    animation->skeletonDataAsset->skeletonFile = engine::Bytes(kSkeleton.begin(), kSkeleton.end());
    animation->Initialize(true);
    hero->AddComponent<SkelAnim>();

    test::LuaTestState lua;
    RegisterBindings(lua.state.Bindings());
    // The first complete listener is added before play and would raise if it were called; the
    // second, added once something is playing, is the one that counts.
    lua.Run(R"(
        anim = SceneObject.Find("Hero"):GetComponent(SkelAnim)
        anim:addListener("complete", function() error("no entry yet") end)
        ok, err = pcall(anim.changeAttachment, anim, "nope", nil)
        unknown = anim:getAnimationTime("walk")
        anim:play("turn", 2)
        done = 0
        anim:addListener("complete", function() done = done + 1 end)
        hits = {}
        anim:addEvent(function(name, i, f, s) hits[#hits + 1] = name .. i .. s end)
    )");
    EXPECT_EQ(lua.Eval("ok"), "false");
    EXPECT_NE(lua.Eval("err").find("slot cannot be null.nope"), std::string::npos)
        << lua.Eval("err");
    EXPECT_EQ(lua.Eval("unknown"), "0");
    // 65 frames at 1/30 s come to about 2.17 s, past the two 1 s loops asked for. The event fires
    // near 0.5 s and 1.5 s, hence two hits, while complete is expected once for the whole play,
    // not once a loop.
    for (int i = 0; i < 65; ++i) {
        player.Frame(1.0f / 30.0f);
    }
    EXPECT_EQ(lua.Eval("done"), "1");
    EXPECT_EQ(lua.Eval("table.concat(hits, ',')"), "hit4pow,hit4pow");
    EXPECT_EQ(lua.Eval("anim:hasAnimationName('turn') and anim:getBone('root') == 'root'"), "true");
}

// The runtime's own types, from a script: a data asset made in Lua, a
// component built from it, tracks with completion and event callbacks, and
// an entry kept past its component's end.
TEST(SkelAnimBindingTest, ScriptsBuildAndPlayASkeletonThroughTheRuntimeTypes) {
    engine::Player player;
    engine::SceneObject::Create("Hero")->AddComponent<engine::MeshRenderer>();
    test::LuaTestState lua;
    RegisterBindings(lua.state.Bindings());
    // The JSON goes in as a global through a [==[ ]==] long string, so its quotes need no
    // escaping; it must not contain ]==] itself.
    lua.state.DoString("skeletonJson = [==[" + std::string(kSkeleton) + "]==]", "=setup");
    lua.Run(R"(
        local data = SkeletonDataAsset.New()
        data.skeletonFile = skeletonJson
        data.defaultMix = 0
        hero = SceneObject.Find("Hero")
        anim = hero:AddComponent(SkeletonAnimation)
        anim.skeletonDataAsset = data
        anim:Initialize(true)
        ends, hits = 0, {}
        entry = anim.state:SetAnimation(0, "turn", true)
        entry:AddComplete(function() ends = ends + 1 end)
        entry:AddEvent(function(name, i, f, s) hits[#hits + 1] = name .. i .. s end)
        unknown = anim.state:SetAnimation(0, "walk", true)
        separator = hero:AddComponent(SkeletonRenderSeparator)
        separator.sortingStep = 5
    )");
    // 45 frames are 1.5 s: one loop has completed, and the second pass has yet to report its event
    // at that same moment, so one hit is expected.
    for (int i = 0; i < 45; ++i) {
        player.Frame(1.0f / 30.0f);
    }
    EXPECT_EQ(lua.Eval("anim.valid and anim.skeletonDataAsset.hasSkeletonData"), "true");
    EXPECT_EQ(lua.Eval("ends .. ',' .. table.concat(hits, ',') .. ',' .. tostring(unknown)"),
              "1,hit4pow,nil");
    // 1.5 s into the 1 s loop: halfway from 0 to 90 degrees.
    EXPECT_EQ(lua.Eval("math.floor(anim.skeleton:GetBoneWorldRotation('root') + 0.5)"), "45");
    EXPECT_EQ(lua.Eval("anim.skeleton:GetBoneWorldRotation('nope')"), "nil");
    EXPECT_EQ(lua.Eval("anim.state:GetCurrent(0).animationName .. separator.sortingStep"), "turn5");

    // entry is a Lua global, so it outlives the collection; its name must stay readable after the
    // component that played it is gone.
    lua.Run("Object.DestroyImmediate(hero); collectgarbage()");
    EXPECT_EQ(lua.Eval("entry.animationName"), "turn");
}

}  // namespace
}  // namespace orv
