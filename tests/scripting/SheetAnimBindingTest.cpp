// Scripts drive baked soldiers and sprite-sheet animations.

#include <gtest/gtest.h>

#include "effects/SheetAnimInfo.h"
#include "engine/scene/Player.h"
#include "engine/scene/SceneObject.h"
#include "scripting/bindings/Bindings.h"
#include "tests/support/SoldierModel.h"
#include "tests/scripting/LuaTestState.h"

namespace orv {
namespace {

// Runs one Lua chunk that plays a clip of a baked model and a sprite animation, then reads the
// results back as strings through Eval. The clips have to be baked under key 1 first, because the
// script looks them up by that key. The source model is destroyed once it is baked, so playback
// rests on the baked data alone.
TEST(SheetAnimBindingTest, ScriptsPlaySoldiersAndSpriteSheets) {
    engine::Player player;
    {
        test::SoldierModel model({{"moving", 1.0f}, {"attack", 0.25f}});
        SheetAnimInfo::Instance().BakeModel(*model.root, 1);
        engine::Object::DestroyImmediate(model.root);
    }
    engine::SceneObject::Create("Soldier");
    engine::SceneObject::Create("walk");

    test::LuaTestState lua;
    RegisterBindings(lua.state.Bindings());
    lua.Run(R"(
        s = SceneObject.Find("Soldier"):AddComponent(SheetAnimMesh)
        s:Init(1, 1, ESheetMeshTexKind.WAR_GRAY, nil)
        ended = {}
        s.animNotify = function(a) ended[#ended + 1] = a end
        started = s:PlayAnim(ESheetMeshAnim.ATTACK, ESAWrapMode.ONCE, false, false)
        count = SheetAnimInfo.GetKeyframeCount(1, ESheetMeshAnim.ATTACK)
        unknown = SheetAnimInfo.GetMeshInfo(42)

        walk = SceneObject.Find("walk")
        anim = walk:AddComponent(Sprite2DAnimation)
        anim.sprites = {"w0", "w1"}
        anim:AddFrameEvent(1, "hit")
        animator = walk:AddComponent(Sprite2DAnimator)
        animator.spRenderer = walk:AddComponent(SpriteRenderer)
        animator.animations = {anim}
        played = animator:Play("walk")
        refused = animator:Play(5)
    )");
    EXPECT_EQ(lua.Eval("started"), "true");
    EXPECT_EQ(lua.Eval("count"), "29");
    EXPECT_EQ(lua.Eval("unknown"), "nil");
    EXPECT_EQ(lua.Eval("played and not refused and animator.isPlaying"), "true");
    EXPECT_EQ(lua.Eval("anim:GetFrameEventName(1)"), "hit");
    // Twenty frames of 0.05 s make 1 s, four times the 0.25 s attack, so a clip played ONCE has
    // ended before the checks and its notification is expected just once.
    for (int i = 0; i < 20; ++i) {
        player.Frame(0.05f);
    }
    EXPECT_EQ(lua.Eval("table.concat(ended, ',')"), "2");
    EXPECT_EQ(lua.Eval("s.isPlaying"), "false");
    // The baked meshes sit in the shared Instance(), so they are dropped here rather than left for
    // other tests.
    SheetAnimInfo::Instance().DestroyAllMeshes();
}

}  // namespace
}  // namespace orv
