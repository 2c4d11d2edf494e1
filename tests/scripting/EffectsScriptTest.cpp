// The clip and effect controllers as scripts drive them: records built in
// Lua, the end callback, nested enumerations, and the effect speed reaching
// the script particle-event component.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "effects/AnimParticleController.h"
#include "effects/ParticleController.h"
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

// The scene is built in C++ and left idle: Hero has a 0.5 s clip and a child Head, and fx has a
// particle system with its controller and script event component. Each test finds these objects by
// name from Lua and drives them from there.
class EffectsScriptTest : public ::testing::Test {
protected:
    EffectsScriptTest() {
        RegisterBindings(lua.state.Bindings());
        SceneObject* hero = SceneObject::Create("Hero");
        auto* anime = hero->AddComponent<engine::Animation>();
        anime->AddClip(std::make_shared<engine::AnimationClip>("attack", 0.5f), "attack");
        SceneObject* head = SceneObject::Create("Head");
        head->GetTransform()->SetParent(hero->GetTransform(), false);
        hero->AddComponent<AnimParticleController>()->anime = anime;
        SceneObject* fx = SceneObject::Create("fx");
        auto* system = fx->AddComponent<engine::ParticleSystem>();
        // Keeps the system still until a script starts it through a controller.
        system->playOnAwake = false;
        fx->AddComponent<ParticleController>()->particles = {system};
        fx->AddComponent<LuaParticleEvent>();
    }
    void Frames(int count) {
        for (int i = 0; i < count; ++i) {
            // 0.125 is exact in binary, so the frame times add up without rounding: two frames are
            // exactly 0.25 s and four exactly 0.5 s.
            player.Frame(0.125f);
        }
    }

    engine::Player player;
    test::LuaTestState lua;
};

// The pair has a delay of 0.25 s in a 0.5 s clip. It waits right after Restart, plays after two
// frames (0.25 s), and after three more (0.625 s) the clip is over, so onAnimEnd has run once and
// the controller has stopped.
TEST_F(EffectsScriptTest, ScriptsBuildRecordsAndHearTheEnd) {
    lua.Run(R"(
        hero = SceneObject.Find("Hero")
        apc = hero:GetComponent(AnimParticleController)
        fx = SceneObject.Find("fx"):GetComponent(ParticleController)
        record = ClipParticlePair.New("attack")
        pair = ParticleDelayPair.New()
        pair.delayDuration = 0.25
        pair.particleConfig = fx
        record.particles = { pair }
        apc.clips = { record }
        ends = 0
        apc.onAnimEnd = function() ends = ends + 1 end
        apc:Restart("attack", true)
    )");
    EXPECT_EQ(lua.Eval("pair.PlayState == PlayState.WAITING"), "true");
    // The record built in Lua must compare equal to the one the controller hands back.
    EXPECT_EQ(lua.Eval("apc:GetClipParticle('attack') == record"), "true");
    Frames(2);
    EXPECT_EQ(lua.Eval("pair.PlayState == PlayState.PLAYING"), "true");
    Frames(3);
    EXPECT_EQ(lua.Eval("ends"), "1");
    EXPECT_EQ(lua.Eval("apc:GetPlayState() == PlayState.STOP"), "true");
}

TEST_F(EffectsScriptTest, NestedEnumerationsAndBoneLookups) {
    lua.Run(R"(
        hero = SceneObject.Find("Hero")
        apc = hero:GetComponent(AnimParticleController)
        apc.bones = { hero.transform:Find("Head") }
    )");
    // Nested enumeration values reach scripts as plain numbers, so a change to the C++ values
    // would show here.
    EXPECT_EQ(lua.Eval("ParticleController.Bone.Head"), "11");
    EXPECT_EQ(lua.Eval("ParticleController.DisplayMode.Both"), "2");
    EXPECT_EQ(lua.Eval("AnimParticleController.AudioModeEnum.Mute"), "0");
    // One method takes either the enumeration value or the bone's name and finds the same
    // transform in `bones`. A name that is not in the list gives nil.
    EXPECT_EQ(lua.Eval("apc:GetBoneTransform(ParticleController.Bone.Head).name"), "Head");
    EXPECT_EQ(lua.Eval("apc:GetBoneTransform('Head').name"), "Head");
    EXPECT_EQ(lua.Eval("apc:GetBoneTransform('Chest')"), "nil");
    lua.Run("apc.AudioMode = AnimParticleController.AudioModeEnum.Mute");
    EXPECT_EQ(lua.Eval("apc.AudioMode"), "0");
}

// The event component is told that the effect lasts 1 s. Four frames are just 0.5 s, so `complete`
// can run in time only if the speed given to the ParticleController also reaches the
// LuaParticleEvent beside it.
TEST_F(EffectsScriptTest, EffectSpeedReachesTheParticleEventComponent) {
    lua.Run(R"(
        fxObject = SceneObject.Find("fx")
        fx = fxObject:GetComponent(ParticleController)
        event = fxObject:GetComponent(LuaParticleEvent)
        event.mTotalTime = 1
        done = 0
        event.complete = function() done = done + 1 end
        fx:Restart()
        fx:UpdateSpeed(2)
    )");
    Frames(4);  // 0.5 s at speed 2 completes a 1 s effect
    EXPECT_EQ(lua.Eval("done"), "1");
}

}  // namespace
}  // namespace orv
