/*
 * Follows answers from the native side to the code that handles them. An answer is queued for the
 * "OrvApp" object under an entry point name, and the next frame delivers it. Depending on the
 * entry point it goes to a handler registered for its opCode, to the single general callback, or
 * to the registered keyboard bridge. Answers without a matching receiver are dropped. The tests
 * also cover a reset, which clears the handlers and takes up the current activity, and the
 * language passed to the SDK.
 */
#include <gtest/gtest.h>

#include "core/app/Managers.h"
#include "core/config/OrvConf.h"
#include "platform/OrvSDK.h"
#include "platform/sdk/KeyboardEvents.h"
#include "tests/platform/SdkFixture.h"

namespace orv {

namespace {

// Answers as the native side sends them: to the "OrvApp" object by entry
// point name, delivered at the next frame.
class OrvSDKAnswersTest : public test::SdkFixture {
protected:
    void SetUp() override { Boot(); }
    void Answer(const std::string& entryPoint, const std::string& text) {
        activity->SendAnswer("OrvApp", entryPoint, text);
        game.Frame();
    }
};

// Turns each keyboard event into one line of text, so that a test can compare order and parsed
// arguments in a single vector.
struct KeyboardLog : IKeyboardEvents {
    std::vector<std::string> events;
    void commitText(const std::string& text) override { events.push_back("commit:" + text); }
    void ComposingTextEvent(const std::string& text) override {
        events.push_back("composing:" + text);
    }
    void FinishComposingTextEvent() override { events.push_back("finish"); }
    void DeleteSurroundingText(int beforeLen, int afterLen) override {
        events.push_back("delete:" + std::to_string(beforeLen) + "," + std::to_string(afterLen));
    }
    void ComposingRegionEvent(int length) override {
        events.push_back("region:" + std::to_string(length));
    }
    void SetVisible(bool visible) override {
        events.push_back(visible ? "visible:1" : "visible:0");
    }
};

TEST_F(OrvSDKAnswersTest, CodedAnswersReachTheirHandlerWhichStaysRegistered) {
    std::vector<std::string> ping, other;
    sdk->GetPingRes2(OrvSDK::PingOpCode, "host", false,
                     [&](const std::string& text) { ping.push_back(text); });
    sdk->AddSdkCallback(5, [&](const std::string& text) { other.push_back(text); });
    EXPECT_EQ(R"(getPingRes2("host", False))", activity->Calls().back().Text());

    const std::string answer = R"({"opCode": 20, "result": "12ms"})";
    Answer("BeCallFunc2", answer);
    Answer("BeCallFunc2", answer);
    // The same answer arrives twice and is handled twice: delivery doesn't use up the
    // registration, which lasts until it is replaced or removed.
    EXPECT_EQ((std::vector<std::string>{answer, answer}), ping);
    EXPECT_TRUE(other.empty());

    // Dropped: not JSON, no code, a code nobody handles, a code that is text.
    for (const char* dropped : {"not json", "{}", R"({"opCode": 99})", R"({"opCode": "20"})",
                                R"([20])", R"({"opCode": 20.5})"}) {
        // The code must be a whole number in a JSON object. 20.5 isn't rounded down to 20 and "20"
        // isn't converted, so the handler for 20 stays untouched.
        Answer("BeCallFunc2", dropped);
    }
    EXPECT_EQ(2u, ping.size());
    EXPECT_TRUE(other.empty());

    // A second registration for a code replaces the first.
    std::vector<std::string> replaced;
    sdk->AddSdkCallback(20, [&](const std::string& text) { replaced.push_back(text); });
    Answer("BeCallFunc2", answer);
    EXPECT_EQ(2u, ping.size());
    EXPECT_EQ(1u, replaced.size());

    sdk->RemoveSdkCallback(20);
    Answer("BeCallFunc2", answer);
    EXPECT_EQ(1u, replaced.size());
    EXPECT_TRUE(sdk->HasSdkCallback(5));
    sdk->RemoveAllSdkCallback();
    EXPECT_FALSE(sdk->HasSdkCallback(5));
}

TEST_F(OrvSDKAnswersTest, PlainAndChatAnswersGoToTheOneHandler) {
    std::vector<std::string> got;
    // With no callback set, the answer is dropped and not kept for later: only the two answers
    // sent after the assignment show up in the result.
    Answer("BeCallFunc", "before any handler");
    sdk->onSdkCallback = [&](const std::string& text) { got.push_back(text); };
    Answer("BeCallFunc", R"({"opCode": 20})");
    Answer("ChatCallFunc", "chat text");
    EXPECT_EQ((std::vector<std::string>{R"({"opCode": 20})", "chat text"}), got);
}

TEST_F(OrvSDKAnswersTest, ResetDropsHandlersAndFetchesTheActivityAgain) {
    int calls = 0;
    sdk->onSdkCallback = [&](const std::string&) { ++calls; };
    sdk->AddSdkCallback(21, [&](const std::string&) { ++calls; });

    auto next = std::make_shared<engine::ScriptedActivity>();
    engine::NativeBridge::SetCurrentActivity(next);
    // The new activity has to be current before the reset, since the reset is when the SDK fetches
    // it. The Login below then reaches the new one.
    Managers::ResetAll();
    Answer("BeCallFunc", "x");
    Answer("BeCallFunc2", R"({"opCode": 21})");
    EXPECT_EQ(0, calls);

    sdk->Login(2);
    EXPECT_EQ("googleLogin", next->Calls().back().method);
}

TEST_F(OrvSDKAnswersTest, RunSetsTheSdkLanguageOfTheGameLanguage) {
    // The start sequence chose the default language: "en_EN" for the SDK.
    auto calls = activity->CallsOf("setLanguage");
    ASSERT_EQ(1u, calls.size());
    EXPECT_EQ(R"(setLanguage("en_EN"))", calls[0].Text());

    OrvCore::GameLang = "zh_cn";
    // Run reads GameLang afresh, so changing it and running again sends a new language. The SDK's
    // code isn't a plain copy of the game's: "zh_cn" is sent as "zh_TW".
    sdk->Run();
    EXPECT_EQ(R"(setLanguage("zh_TW"))", activity->Calls().back().Text());
}

TEST_F(OrvSDKAnswersTest, SurroundingLengthsSplitAtTheColon) {
    const std::pair<const char*, std::pair<int, int>> cases[] = {
        {"3:1", {3, 1}}, {"3", {3, 0}}, {"3:", {3, 0}},     {":4", {0, 4}},
        {"x:2", {0, 2}}, {"", {0, 0}},  {" 5 : 6", {5, 6}}, {"1:2:3", {1, 2}},
    };
    for (const auto& [text, lengths] : cases) {
        // A part that is missing or not a number counts as 0, spaces around a number are accepted,
        // and anything after a second colon is ignored: "1:2:3" gives 1 and 2.
        EXPECT_EQ(lengths, OrvSDK::ParseSurroundingLengths(text)) << text;
    }
}

TEST_F(OrvSDKAnswersTest, KeyboardEventsReachTheRegisteredBridge) {
    // No bridge is set yet, so this commit is lost and doesn't appear in the log once one is
    // registered.
    Answer("KeyboardCommitText", "dropped: nobody listens yet");
    KeyboardLog keyboard;
    KeyboardEvents::Set(&keyboard);
    Answer("ComposingTextEvent", "ni");
    Answer("KeyboardCommitText", "\xE4\xBD\xA0");
    Answer("FinishComposingTextEvent", "ignored");
    Answer("DeleteSurroundingText", "3:1");
    Answer("DeleteSurroundingText", "3");
    Answer("ComposingRegionEvent", "2");
    // Text that isn't a number is still delivered, as length 0, which gives the "region:0" entry.
    Answer("ComposingRegionEvent", "two");
    Answer("KeyboardVisiabilityChanged", "true");
    // The comparison is case-sensitive: "true" means visible, while "True" arrives as hidden.
    Answer("KeyboardVisiabilityChanged", "True");
    // The bridge is held as a plain pointer to a local object, so it must be cleared before the
    // test returns.
    KeyboardEvents::Clear(&keyboard);

    EXPECT_EQ(
        (std::vector<std::string>{"composing:ni", "commit:\xE4\xBD\xA0", "finish", "delete:3,1",
                                  "delete:3,0", "region:2", "region:0", "visible:1", "visible:0"}),
        keyboard.events);
}

}  // namespace

}  // namespace orv
