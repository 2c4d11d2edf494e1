/*
 * Checks how SDK operations turn into calls on the native activity, using an activity that records
 * calls and returns prepared results. One group compares method names, argument order and argument
 * types with the recorded text. Another sets results first and checks how they are converted on
 * the way back. The remaining tests cover password masking, percent-encoding, decoding a
 * screenshot into a texture, and running with no activity at all.
 */
#include <gtest/gtest.h>

#include <functional>

#include "engine/Screen.h"
#include "engine/native/NativeBridge.h"
#include "engine/native/ScriptedActivity.h"
#include "platform/OrvSDK.h"
#include "tests/platform/SdkFixture.h"
#include "tests/support/ConsoleCapture.h"

namespace orv {

namespace {

class OrvSDKCallsTest : public test::SdkFixture {
protected:
    void SetUp() override {
        // Starting up makes calls of its own, such as setLanguage, so they are cleared before a
        // test looks at the record.
        Boot();
        activity->ClearCalls();
    }
    // The one call the operation made, as text.
    std::string CallOf(const std::function<void(OrvSDK&)>& operation) {
        // Clearing first lets one test run many operations in a loop, each judged on its own call.
        // An operation that makes no call yields an empty string, so a failure is reported without
        // reading past the end of the list.
        activity->ClearCalls();
        operation(*sdk);
        EXPECT_EQ(1u, activity->Calls().size());
        return activity->Calls().empty() ? "" : activity->Calls()[0].Text();
    }
};

// Types without a provider of their own, including 0, negative numbers and the gaps at 4 and 5,
// fall back to the plain "login" method.
TEST_F(OrvSDKCallsTest, LoginPicksTheProviderMethodByType) {
    const std::pair<int, const char*> cases[] = {
        {1, "fbLogin"}, {2, "googleLogin"}, {3, "lineLogin"}, {6, "twitterLogin"},
        {7, "vkLogin"}, {8, "amazonLogin"}, {0, "login"},     {4, "login"},
        {5, "login"},   {-1, "login"},      {9, "login"},
    };
    for (const auto& [tp, method] : cases) {
        // The capture is written as tp = tp because C++17 doesn't let a lambda capture a
        // structured binding by name.
        EXPECT_EQ(std::string(method) + "()", CallOf([tp = tp](OrvSDK& s) { s.Login(tp); })) << tp;
    }
}

// Arguments travel by position, and swapping two strings would still compile. Distinct letters for
// each argument make a wrong order visible in the recorded text, which also shows types: strings
// are quoted, booleans appear as True or False.
TEST_F(OrvSDKCallsTest, OperationsCallTheirMethodsWithArgumentsInTheNativeOrder) {
    struct Case {
        std::function<void(OrvSDK&)> operation;
        const char* expected;
    };
    const Case cases[] = {
        // The three whose argument order differs from the operation's.
        {[](OrvSDK& s) { s.CheckSpecialOrder("c", "s", "p", "e"); },
         R"(checkSpecialOrder("p", "s", "c", "e"))"},
        {[](OrvSDK& s) { s.VKShare("title", "link", "msg", "img", "type"); },
         R"(vkShare("msg", "title", "link", "img", "type"))"},
        {[](OrvSDK& s) { s.shareTextToOtherApp("url", "type"); },
         R"(shareTextToOtherApp("type", "url"))"},
        // Typed arguments.
        {[](OrvSDK& s) { s.ShowKeyboard(3, true, false, true); },
         "showKeyboard(3, True, False, True)"},
        {[](OrvSDK& s) { s.ShowKeyboard(); }, "showKeyboard()"},
        {[](OrvSDK& s) { s.ChangeTopBar(1); }, "changeTopBar(1)"},
        {[](OrvSDK& s) { s.DoPurchaseWithDefaultMethod("c", "s", "p", true); },
         R"(doPurchaseWithDefaultMethod("c", "s", "p", True))"},
        {[](OrvSDK& s) { s.DoVerticalPay("c", "m", "s", "p", "n", "9.99", false); },
         R"(doVerticalPay("c", "m", "s", "p", "n", "9.99", False))"},
        {[](OrvSDK& s) { s.FbTracking("buy", 2.5, "{}"); }, R"(fbTracking("buy", 2.5, "{}"))"},
        {[](OrvSDK& s) { s.OpenHelperActivity(42); }, "openHelperActivity(42)"},
        {[](OrvSDK& s) { s.GetPingRes("host", true); }, R"(getPingRes("host", True))"},
        {[](OrvSDK& s) { s.SetServerNotification(false); }, "setServerNotification(False)"},
        {[](OrvSDK& s) { s.CheckPermission(7, "camera"); }, R"(checkPermission(7, "camera"))"},
        {[](OrvSDK& s) { s.RequestPermission(8, "mic"); }, R"(requestPermission(8, "mic"))"},
        {[](OrvSDK& s) { s.TrackStart(1001); }, "trackStart(1001)"},
        {[](OrvSDK& s) { s.InitChatSystem(640, 480, 20, "v2"); },
         R"(initChatSystem(640, 480, 20, "v2"))"},
        {[](OrvSDK& s) { s.GetScreenShotBytes(0.5f); }, "getScreenShotBytes(0.5)"},
        {[](OrvSDK& s) { s.FbShare(true, "h", "t", "l", "m", "i", "g", "q", "p", "y"); },
         R"(fbShare(True, "h", "t", "l", "m", "i", "g", "q", "p", "y"))"},
        // Methods whose names differ from the operation's.
        {[](OrvSDK& s) { s.AccountBind("me", "a", "b"); }, R"(anonyUpgrade("me", "***", "***"))"},
        {[](OrvSDK& s) { s.DoBeforeSwitch("fb"); }, R"(getTpUserGameInfo("fb"))"},
        {[](OrvSDK& s) { s.CancelPing(); }, "shutdownPingAction()"},
        {[](OrvSDK& s) { s.IsAndroidPad(); }, "isPad()"},
        {[](OrvSDK& s) { s.buySubscribe("c", "s", "p"); }, R"(buySubscribe("c", "s", "p"))"},
        {[](OrvSDK& s) { s.ReportMessageWithPingAddress("m", "1.2.3.4", "80"); },
         R"(reportMessageWithPingAddress("m", "1.2.3.4", "80"))"},
        {[](OrvSDK& s) { s.CreateRefillOrder("g", "s", "p"); },
         R"(createRefillOrder("g", "s", "p"))"},
        {[](OrvSDK& s) { s.TwitterShare("m", "i", "t", "y"); },
         R"(twitterShare("m", "i", "t", "y"))"},
        {[](OrvSDK& s) { s.INSShare("i", "y"); }, R"(insShare("i", "y"))"},
        {[](OrvSDK& s) { s.OpenApp("app", "url"); }, R"(openApp("app", "url"))"},
        {[](OrvSDK& s) { s.OfferSpecialOrder("p", "o"); }, R"(offerSpecialOrder("p", "o"))"},
        {[](OrvSDK& s) { s.WriteSdcardFile("f", "c"); }, R"(writeSdcardFile("f", "c"))"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.expected, CallOf(c.operation));
    }
}

// The handler receives the real arguments, while the recorded call shows "***" in place of a
// password. Both sides are checked, because masking too early would send the asterisks to the
// activity.
TEST_F(OrvSDKCallsTest, PasswordsReachTheActivityButNeverARecordOrALine) {
    test::ConsoleCapture console;
    std::vector<std::string> received;
    auto keep = [&](const std::vector<engine::NativeValue>& args) {
        for (const auto& arg : args) {
            received.push_back(engine::NativeValueAs<std::string>(arg, "test"));
        }
        return engine::NativeValue{};
    };
    // Handlers are needed here because the activity's own record is masked and can't show what was
    // really passed.
    activity->SetHandler("accountLogin", keep);
    activity->SetHandler("anonyUpgrade", keep);

    sdk->AccountLogin("me@x.org", "s3cret-1");
    sdk->AccountBind("me@x.org", "s3cret-2", "s3cret-3");

    EXPECT_EQ(
        (std::vector<std::string>{"me@x.org", "s3cret-1", "me@x.org", "s3cret-2", "s3cret-3"}),
        received);
    // The search uses the prefix shared by the three passwords, so one check per call covers them
    // all.
    for (const auto& call : activity->Calls()) {
        EXPECT_EQ(std::string::npos, call.Text().find("s3cret")) << call.Text();
    }
    EXPECT_FALSE(console.Contains("s3cret"));
}

TEST_F(OrvSDKCallsTest, ResultsComeBackTyped) {
    activity->SetResult("getKeyboardHeight", 1000);
    activity->SetResult("getLang", std::string("ZH_HK"));
    activity->SetResult("androidOSVersion", 30);
    activity->SetResult("isPad", true);
    activity->SetResult("getDeviceID", std::string("dev-1"));
    activity->SetResult("readSdcardFile", std::string("content"));

    // The activity's number is subtracted from the screen height, so the value returned is what
    // remains of the height, not the 1000 itself.
    EXPECT_EQ(engine::Screen::height - 1000, sdk->GetKeyboardHeight());
    // The device language is lower-cased on the way back, so "ZH_HK" can be compared with the
    // game's own codes.
    EXPECT_EQ("zh_hk", sdk->GetLang());
    EXPECT_EQ("zh_hk", OrvSDK::GetDeviceLang());
    EXPECT_EQ(30, OrvSDK::GetAndroidOSVersion());
    EXPECT_TRUE(sdk->IsAndroidPad());
    EXPECT_EQ("dev-1", sdk->GetDeviceID());
    EXPECT_EQ("content", OrvSDK::ReadSDCardFile("f"));
    // No result was set for the delete call, and a missing answer reads as false.
    EXPECT_FALSE(OrvSDK::DeleteSDCardFile("f"));
}

TEST_F(OrvSDKCallsTest, CallNativePercentEncodesTheText) {
    EXPECT_EQ(R"(callNative("%7B%22a%22%3A%22b%20c%22%7D"))",
              CallOf([](OrvSDK& s) { s.CallNative(R"({"a":"b c"})"); }));
    EXPECT_EQ(R"(callNative(""))", CallOf([](OrvSDK& s) { s.CallNative(""); }));
    // The two bytes of "é" are encoded one by one with upper-case digits, while letters, digits
    // and - . _ ~ pass unchanged.
    EXPECT_EQ("%C3%A9-._~Az9", OrvSDK::EncodeCallNative("\xC3\xA9-._~Az9"));
}

TEST_F(OrvSDKCallsTest, ScreenShotDecodesIntoTheChatTexture) {
    engine::Texture2D* chat = sdk->chatTexture.Get();
    ASSERT_NE(nullptr, chat);
    EXPECT_EQ("ChatTexture", chat->Name());
    EXPECT_EQ(2, chat->Width());
    EXPECT_EQ(engine::TextureFormat::RGB24, chat->Format());

    engine::Texture2D image(5, 3);
    // A single blue pixel in the last column and row shows that the decoded image is neither
    // flipped nor cut.
    image.SetPixel(4, 2, engine::Color(0.0f, 0.0f, 1.0f, 1.0f));
    activity->SetResult("getScreenShot", image.EncodeToPNG());
    // The screenshot is decoded into the existing texture, which grows from its initial width of 2
    // to 5 by 3. The same pointer comes back, so code already holding the chat texture sees the
    // new image.
    EXPECT_EQ(chat, sdk->GetScreenShot());
    EXPECT_EQ(5, chat->Width());
    EXPECT_EQ(3, chat->Height());
    EXPECT_EQ(engine::Color32(0, 0, 255, 255), chat->GetPixel32(4, 2));

    activity->SetResult("getScreenShot", engine::Bytes{1, 2, 3});
    // Three bytes that aren't an image give null, and the texture keeps the size of the last good
    // screenshot.
    EXPECT_EQ(nullptr, sdk->GetScreenShot());
    EXPECT_EQ(5, chat->Width());
}

TEST_F(OrvSDKCallsTest, WithoutAnActivityNothingIsCalled) {
    engine::NativeBridge::SetCurrentActivity(nullptr);
    // The SDK keeps the activity it fetched earlier, so it needs a reset to notice that there is
    // none now. The fixture's activity pointer stays valid and shows that no call reached the old
    // one.
    sdk->Reset();
    sdk->Login(1);
    EXPECT_EQ("", sdk->GetLang());
    // With no activity the keyboard height reads as 0, which leaves the full screen height.
    EXPECT_EQ(engine::Screen::height, sdk->GetKeyboardHeight());
    EXPECT_TRUE(activity->Calls().empty());
    // Nothing is checked after these two calls: they just have to return when there is no
    // activity.
    sdk->restoreSubscription("c", "s", "p");
    sdk->CallIOSSDKFunc("t", "{}");
}

}  // namespace

}  // namespace orv
