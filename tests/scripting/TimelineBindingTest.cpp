// Scripts build a cut-scene: a timeline of clip assets made with New,
// played by a director on the sequence's root, whose depth-of-field clip
// reaches the volume of the root's "Camera" child when it starts.

#include <gtest/gtest.h>

#include "engine/Screen.h"
#include "engine/scene/Player.h"
#include "scripting/bindings/Bindings.h"
#include "tests/scripting/LuaTestState.h"

namespace orv {
namespace {

// Builds the scene and the timeline in Lua, then steps frames by hand to look at the volume
// before, during and after the clip. AddClip takes a start and a duration, so the one accepted
// clip runs from 0.1 to 0.3 s. playOnAwake is turned off so that time counts from the explicit
// Play call, which the frame steps rely on.
TEST(TimelineBindingTest, AScriptBuiltTimelinePlaysItsClipsOnTheRoot) {
    engine::Screen::SetResolution(64, 64, false);
    engine::Player player;
    test::LuaTestState lua;
    RegisterBindings(lua.state.Bindings());
    lua.Run(R"(
        local root = SceneObject.New("Cut")
        local camera = SceneObject.New("Camera")
        camera.transform:SetParent(root.transform, false)
        camera:AddComponent(Camera)
        volume = camera:AddComponent(PostProcessVolume)
        local profile = PostProcessProfile.New()
        profile:AddDepthOfField()
        volume.sharedProfile = profile

        focus = DepthOfFieldPlayableAsset.New()
        focus.focusDistance = 4
        focus.aperture = 2
        timeline = TimelineAsset.New()
        added = { timeline:AddClip(focus, 0.1, 0.2), timeline:AddClip(focus, -1, 1),
                  timeline:AddClip(focus, 0, -1) }
        director = root:AddComponent(PlayableDirector)
        director.playOnAwake = false
        director.playableAsset = timeline
    )");
    // A negative start and a negative duration are each refused with false, and neither adds to
    // the clip count or the duration, which stays at 0.1 + 0.2.
    EXPECT_EQ(lua.Eval("tostring(added[1]) .. tostring(added[2]) .. tostring(added[3])"),
              "truefalsefalse");
    EXPECT_EQ(lua.Eval("timeline.clipCount .. ' ' .. timeline.duration"), "1 0.3");
    EXPECT_EQ(lua.Eval("director.playableAsset == timeline"), "true");
    lua.Run("director:Play()");
    player.Frame(0.05f);
    EXPECT_EQ(lua.Eval("volume.profile.focusDistance"), "10") << "the default: not started";
    // 0.05 + 0.1 = 0.15 s is inside the clip, so its focus distance and aperture now show in the
    // volume.
    player.Frame(0.1f);
    EXPECT_EQ(lua.Eval("volume.profile.focusDistance .. ' ' .. volume.profile.aperture"), "4 2");
    EXPECT_EQ(lua.Eval("director.state == DirectorState.Playing"), "true");
    // 0.45 s is past the timeline's end at 0.3 s, which the director reports as Paused.
    player.Frame(0.3f);
    EXPECT_EQ(lua.Eval("director.state == DirectorState.Paused"), "true") << "ended";
    engine::Screen::Reset();
}

}  // namespace
}  // namespace orv
