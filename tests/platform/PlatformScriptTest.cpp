// The platform services as scripts use them: a real Lua state with the
// bindings, the first scene and a scripted activity.

#include <gtest/gtest.h>

#include <memory>

#include "engine/PreferenceStore.h"
#include "engine/native/LocalNotifications.h"
#include "scripting/bindings/Bindings.h"
#include "tests/platform/SdkFixture.h"
#include "tests/scripting/LuaTestState.h"

namespace orv {

namespace {

class PlatformScriptTest : public test::SdkFixture {
protected:
    // Booting can itself call the activity, so the record is cleared afterwards; the tests then
    // compare the complete list of calls their script made.
    void SetUp() override {
        Boot();
        activity->ClearCalls();
        lua = std::make_unique<test::LuaTestState>();
        RegisterBindings(lua->state.Bindings());
    }
    // The state goes first, while the game its bindings work on still exists: the base fixture's
    // members are destroyed only after this. Stored preferences are wiped so that the next test
    // starts without them.
    void TearDown() override {
        lua.reset();
        engine::PreferenceStore::DeleteAll();
    }
    // Held by pointer so that a test can close the state early. The reset in TearDown then does
    // nothing.
    std::unique_ptr<test::LuaTestState> lua;
};

TEST_F(PlatformScriptTest, ScriptsCallTheBridgeAndReceiveItsAnswers) {
    activity->SetResult("getLang", std::string("EN_GB"));
    lua->Run(R"(
        coded, plain = {}, {}
        sdk = OrvSDK.Instance
        sdk:AddSdkCallback(7, function(text) coded[#coded + 1] = text end)
        handler = function(text) plain[#plain + 1] = text end
        sdk.onSdkCallback = handler
        sdk:CheckSpecialOrder("c", "s", "p", "e")
        sdk:ShowKeyboard()
        sdk:ShowKeyboard(2, true, false, false)
        sdk:AccountLogin("me@x.org", "pw-in-lua")
        sdk:CallNative(nil)
        lang = OrvSDK.GetDeviceLang()
    )");
    EXPECT_EQ("en_gb", lua->Eval("lang"));
    // Lua compares functions by identity, so reading the property back must give the very function
    // that was assigned, not a new wrapper around it.
    EXPECT_EQ("true", lua->Eval("sdk.onSdkCallback == handler"));
    std::vector<std::string> texts;
    for (const auto& call : activity->Calls()) {
        texts.push_back(call.Text());
    }
    // The texts show how arguments change on the way. CheckSpecialOrder swaps its first and third,
    // so c, s, p, e leaves as p, s, c, e; the password is recorded as ***, nil becomes an empty
    // string, and ShowKeyboard without arguments passes none on.
    EXPECT_EQ((std::vector<std::string>{R"(checkSpecialOrder("p", "s", "c", "e"))",
                                        "showKeyboard()", "showKeyboard(2, True, False, False)",
                                        R"(accountLogin("me@x.org", "***"))", R"(callNative(""))",
                                        "getLang()"}),
              texts);

    // The answer with opCode 7 goes to the callback added under 7, which gets the whole JSON text.
    // The plain one goes to onSdkCallback. A frame runs before either is checked.
    activity->SendAnswer("OrvApp", "BeCallFunc2", R"({"opCode": 7, "ok": true})");
    activity->SendAnswer("OrvApp", "BeCallFunc", "plain answer");
    game.Frame();
    EXPECT_EQ(R"({"opCode": 7, "ok": true})", lua->Eval("coded[1]"));
    EXPECT_EQ("plain answer", lua->Eval("plain[1]"));

    // After the state is gone its handlers are never called.
    lua.reset();
    // Code 7 had a callback in the closed state. Nothing is checked after the frame; it only has
    // to finish.
    activity->SendAnswer("OrvApp", "BeCallFunc2", R"({"opCode": 7})");
    game.Frame();
}

TEST_F(PlatformScriptTest, ScriptsUseTheUtilitiesCapturesAndNotifications) {
    // Stored ids are joined with a bar, and CleanNotification has to cancel each of them: "4|8"
    // gives 4 and 8.
    engine::PreferenceStore::SetString("pormelta_notify_ids", "4|8");
    lua->Run(R"(
        escaped = OrvUtils.EscapeDataString("a b/\xC3\xA9")
        escapedNil = OrvUtils.EscapeDataString(nil) .. OrvUtils.EscapeDataString()
        cmp = OrvUtils.CompVersion("1.2.10", "1.2.9")
        camera = OrvUtils.CreateCamera("Shot", "MainCamera")
        camera.backgroundColor = {r = 0, g = 0, b = 1, a = 1}
        CaptureUtils.CapturePNG({x = 0, y = 0, width = 4, height = 2}, {camera}, 24, "shot.png",
            function(md5, bytes) digest, size = md5, #bytes end)
        pauses = {}
        OrvNotification.Instance.onAppPause = function(paused) pauses[#pauses + 1] = tostring(paused) end
        OrvNotification.Instance:CleanNotification()
    )");
    // Escaping works on UTF-8 bytes, so the two-byte letter becomes two escapes, and the slash is
    // escaped too.
    EXPECT_EQ("a%20b%2F%C3%A9", lua->Eval("escaped"));
    // Covers an explicit nil and a missing argument together, since the joined text is empty only
    // if both results are.
    EXPECT_EQ("", lua->Eval("escapedNil"));
    EXPECT_EQ("1", lua->Eval("cmp"));
    // No frame runs after the script, so the capture must have called back before Run returned. An
    // MD5 written in hex has 32 characters.
    EXPECT_EQ(32u, lua->Eval("digest").size());
    EXPECT_NE("0", lua->Eval("size"));
    EXPECT_EQ((std::vector<int>{4, 8}), engine::LocalNotifications::Cancelled());

    game.GetPlayer().SetPaused(true);
    game.GetPlayer().SetPaused(false);
    EXPECT_EQ("true false", lua->Eval("table.concat(pauses, ' ')"));
}

TEST_F(PlatformScriptTest, ScriptsProjectThroughACamera) {
    // The 1920 x 1080 screen; orthographic size 5 shows 10 units high.
    lua->Run(R"(
        camera = OrvUtils.CreateCamera("View", "MainCamera")
        camera.orthographic = true
        camera.clearFlags = CameraClearFlags.SolidColor
        top = camera:WorldToScreenPoint({x = 0, y = 5, z = 10})
        ray = camera:ScreenPointToRay({x = 960, y = 540, z = 0})
        m = camera.projectionMatrix
        m.m11 = m.m11 * 2
        camera.projectionMatrix = m
        half = camera:WorldToViewportPoint({x = 0, y = 2.5, z = 10})
        camera:ResetProjectionMatrix()
        again = camera:WorldToViewportPoint({x = 0, y = 2.5, z = 10})
    )");
    // The point at y 5 is at the top edge of the view, so it lands on pixel row 1080, and x 0
    // lands on the middle column, 960.
    EXPECT_EQ("960 1080 10", lua->Eval("top.x .. ' ' .. top.y .. ' ' .. top.z"));
    EXPECT_EQ("0 0 1",
              lua->Eval("ray.direction.x .. ' ' .. ray.direction.y .. ' ' .. ray.direction.z"));
    // 2.5 is half of the orthographic size, so it normally shows at 0.5 + 0.25 = 0.75. Doubling
    // m11 doubles the offset from the middle, giving 1, until the reset brings 0.75 back.
    EXPECT_EQ("1 0.75", lua->Eval("half.y .. ' ' .. again.y"));
    EXPECT_EQ("true 2", lua->Eval("tostring(Camera.main == camera) .. ' ' .. camera.clearFlags"));
}

TEST_F(PlatformScriptTest, ScriptsReadTheKeyboardsEditScriptAndEndAChatFocus) {
    lua->Run(R"(
        local kb = KeyboardWrapper.Open("", 1, false, false, false, false, "hint")
        kb:commitText("ab")
        kb:ComposingTextEvent("\xE4\xBD\xA0")
        kb:DeleteSurroundingText(4, 0)
        script = string.format("%d %d %q %s", kb.leftMoveLen, kb.composingLen, kb.text,
                               tostring(KeyboardWrapper.Instance.active))
        kb.active = false
        local chat = SceneObject.New("Chat"):AddComponent(ChatInput)
        chat:Deselect()
    )");
    // Two committed characters and one being composed make three, and four are deleted. Text and
    // composingLen end up empty and leftMoveLen reads 1. The values are formatted before active is
    // set to false, hence the true.
    EXPECT_EQ(lua->Eval("script"), "1 0 \"\" true");
    EXPECT_TRUE(lua->state.Bindings().Undocumented().empty());
}

}  // namespace

}  // namespace orv
