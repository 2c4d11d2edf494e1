// The text input bridge: the native keyboard's events collected as one edit
// script per frame and applied by a real input field over text with
// multi-byte characters, the chat field's focus, the wrapper's calls to the
// SDK bridge, and a wrapped engine keyboard.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "engine/scene/Player.h"
#include "engine/scene/SceneObject.h"
#include "platform/keyboard/ChatInput.h"
#include "platform/keyboard/KeyboardWrapper.h"
#include "tests/platform/SdkFixture.h"
#include "tests/support/ConsoleCapture.h"
#include "toolkit/UIInput.h"

namespace orv {
namespace {

// "h", "é" (2 bytes), "llo", then an emoji outside the basic plane (4 bytes,
// 2 UTF-16 units): 7 units.
const std::string kStart = "h\xC3\xA9llo\xF0\x9F\x98\x80";
// Each of these characters takes three bytes in UTF-8 but one UTF-16 unit. The lengths and
// positions checked below count units, so appending kNi + kHao after the 7 units of kStart puts
// the caret at 9, not 13.
const std::string kNi = "\xE4\xBD\xA0";   // 你
const std::string kHao = "\xE5\xA5\xBD";  // 好
const std::string kMa = "\xE5\x90\x97";   // 吗

// Selecting the field in SetUp opens the wrapper through the installed opener, so each test starts
// with an active keyboard over kStart. Tests then feed events through Native() and call Frame() to
// have the field apply them. Between the two, the pending edit can be read from the wrapper.
class KeyboardWrapperTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The opener has to be in place before SetSelected below, because selecting the field is
        // what asks for a keyboard.
        toolkit::UIInput::SetKeyboardOpener([](const std::string& text, int type) {
            return KeyboardWrapper::Open(text, type).get();
        });
        input = engine::SceneObject::Create("Input")->AddComponent<ChatInput>();
        input->SetValue(kStart);
        input->SetSelected(true);
        keyboard = KeyboardWrapper::Instance().get();
    }
    // The opener is static state of UIInput and would otherwise carry over into later tests.
    void TearDown() override { toolkit::UIInput::SetKeyboardOpener(nullptr); }

    // The field's per-frame step.
    void Frame() { input->KeyboardStep(); }
    IKeyboardEvents& Native() { return *KeyboardEvents::Get(); }

    engine::Player player;
    ChatInput* input = nullptr;
    KeyboardWrapper* keyboard = nullptr;
};

// The field's text is handed to the keyboard on opening. It must not come back as typed input, or
// the first frame would enter kStart a second time.
TEST_F(KeyboardWrapperTest, OpeningOverTheFieldsTextEntersNothing) {
    EXPECT_EQ(KeyboardEvents::Get(), keyboard);
    EXPECT_TRUE(keyboard->active());
    Frame();
    EXPECT_EQ(input->value(), kStart);
    EXPECT_EQ(input->cursorPosition(), 7);
}

// Composing text stays provisional: the field shows it as a selection so that the next composing
// event can replace it. Once a frame has moved the tail into the field, replacing it takes a
// leftward deletion there, not just a change to the buffer.
TEST_F(KeyboardWrapperTest, ComposingAgainNextFrameDeletesTwoInsertsThreeAndSelectsThree) {
    Native().ComposingTextEvent(kNi + kHao);
    Frame();
    EXPECT_EQ(input->value(), kStart + kNi + kHao);
    EXPECT_EQ(input->selectionStart(), 7);
    EXPECT_EQ(input->selectionEnd(), 9);

    Native().ComposingTextEvent(kNi + kHao + kMa);
    // The field already holds the two composed units, so the script is to delete 2 to the left,
    // insert 3 and select the last 3. The selection therefore grows from 7..9 to 7..10.
    EXPECT_EQ(keyboard->leftMoveLen(), 2);
    EXPECT_EQ(keyboard->text(), kNi + kHao + kMa);
    EXPECT_EQ(keyboard->composingLen(), 3);
    EXPECT_TRUE(keyboard->isComposingBeforeInput());
    Frame();
    EXPECT_EQ(input->value(), kStart + kNi + kHao + kMa);
    EXPECT_EQ(input->selectionStart(), 7);
    EXPECT_EQ(input->selectionEnd(), 10);

    // Finishing keeps the tail and lets go of its selection a frame later.
    Native().FinishComposingTextEvent();
    Frame();
    EXPECT_EQ(input->value(), kStart + kNi + kHao + kMa);
    EXPECT_EQ(input->selectionStart(), 10);
    EXPECT_EQ(input->selectionEnd(), 10);
}

// Until a frame has run, the composing text exists only in the buffer. "nih" replaces "ni" there
// and the commit replaces "nih", so nothing in the field has to be deleted and leftMoveLen stays
// 0.
TEST_F(KeyboardWrapperTest, ComposingThenCommittingInOneFrameIsOneInsertion) {
    Native().ComposingTextEvent("ni");
    Native().ComposingTextEvent("nih");
    Native().commitText(kNi + kHao);
    EXPECT_EQ(keyboard->text(), kNi + kHao);
    EXPECT_EQ(keyboard->leftMoveLen(), 0);
    EXPECT_EQ(keyboard->composingLen(), 0);
    Frame();
    EXPECT_EQ(input->value(), kStart + kNi + kHao);
    EXPECT_EQ(input->cursorPosition(), 9);
}

TEST_F(KeyboardWrapperTest, DeletionsPastTheBufferReachIntoTheFieldInUtf16Units) {
    Native().commitText("ab");
    Native().DeleteSurroundingText(5, 0);
    EXPECT_EQ(keyboard->text(), "");
    // Of the 5 units, 2 come out of the buffered "ab", and the remaining 3 become a deletion to
    // the left in the field.
    EXPECT_EQ(keyboard->leftMoveLen(), 3);
    Frame();
    // The emoji (two units) and "o" go.
    EXPECT_EQ(input->value(), "h\xC3\xA9ll");

    // Within a composing tail, then into the buffer: "x" + composing "yz",
    // delete 3 -> the tail and "x".
    Native().commitText("x");
    Native().ComposingTextEvent("yz");
    Native().DeleteSurroundingText(3, 0);
    EXPECT_EQ(keyboard->text(), "");
    EXPECT_EQ(keyboard->composingLen(), 0);
    // The 3 units are used up by "yz" and "x", so no deletion is left over for the field.
    EXPECT_EQ(keyboard->leftMoveLen(), 0);
}

// Positions and limits count UTF-16 units, so they can fall between the two halves of a pair. Half
// a pair has no valid UTF-8 form, so an edit has to take or leave the character as a whole.
TEST_F(KeyboardWrapperTest, NoEditOrLimitSplitsASurrogatePair) {
    const std::string smile = "\xF0\x9F\x98\x80";
    struct Case {
        const char* what;
        std::function<void()> edit;
        std::string value;
        int caret;
    };
    const Case cases[] = {
        {"a limit inside a pair cuts before it",
         [&] {
             input->characterLimit = 3;
             input->SetValue("");
             // The two emoji are 4 units against a limit of 3. Cutting at 3 would keep half of the
             // second, so it is dropped whole and the caret ends at 2.
             input->Insert(smile + smile);
         },
         smile, 2},
        {"a limited value cuts before a pair",
         [&] {
             input->characterLimit = 3;
             input->SetValue(smile + smile + "x");
         },
         smile, 2},
        {"a caret inside a pair moves after it",
         [&] {
             input->SetValue("a" + smile + "b");
             // The pair occupies units 1 and 2, so position 2 lies between its halves. The caret
             // moves on to 3, and the backspace then removes the pair and leaves the caret at 1.
             input->SelectRange(2, 2);
             input->DoBackspace();
         },
         "ab", 1},
        {"deleting half a pair deletes the character",
         [&] {
             // One unit back from the end at 7 would leave the first half of the emoji, so both
             // units go and the caret lands at 5.
             Native().DeleteSurroundingText(1, 0);
             Frame();
         },
         "h\xC3\xA9llo", 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The limit must be lifted before the value is set: a limit of 3 left by an earlier case
        // would cut kStart.
        input->characterLimit = 0;
        input->SetValue(kStart);
        c.edit();
        EXPECT_EQ(input->value(), c.value);
        EXPECT_EQ(input->cursorPosition(), c.caret);
    }
}

TEST_F(KeyboardWrapperTest, NegativeLengthsFromTheNativeSideCountAsNothing) {
    Native().ComposingTextEvent("ab");
    Native().DeleteSurroundingText(-4, 0);
    EXPECT_EQ(keyboard->text(), "ab");
    EXPECT_EQ(keyboard->leftMoveLen(), 0);
    // A negative region ends composing but keeps the text, so "ab" remains as plain buffered
    // input.
    Native().ComposingRegionEvent(-1);
    EXPECT_EQ(keyboard->composingLen(), 0);
    // A region shorter than what is removed: never below 0.
    Native().ComposingRegionEvent(1);
    // The region of 1 marks "b" as composing, so the commit replaces just that unit and "ab"
    // becomes "ac".
    Native().commitText("c");
    EXPECT_EQ(keyboard->composingLen(), 0);
    EXPECT_EQ(keyboard->text(), "ac");
}

TEST_F(KeyboardWrapperTest, HidingTheKeyboardEndsTheEntryButOnlyDeselectEndsTheChatFocus) {
    // A touch elsewhere deselects as usual: the chat field keeps its focus.
    input->OnSelect(false);
    EXPECT_TRUE(input->isSelected());
    int submits = 0;
    input->onSubmit.Add([&] { ++submits; });
    Native().commitText("!");
    // Hiding marks the keyboard done, but the field acts on it in its next frame step. The "!"
    // committed before is still entered, then the field submits once and loses its focus.
    Native().SetVisible(false);
    EXPECT_TRUE(keyboard->done());
    Frame();
    EXPECT_EQ(input->value(), kStart + "!");
    EXPECT_FALSE(input->isSelected());
    EXPECT_EQ(submits, 1);

    input->SetSelected(true);
    // An explicit Deselect also closes the keyboard, unlike OnSelect(false) above, which the chat
    // field ignores.
    input->Deselect();
    EXPECT_FALSE(input->isSelected());
    EXPECT_FALSE(keyboard->active());
}

TEST_F(KeyboardWrapperTest, APasswordEntrysTextIsNotLogged) {
    // With the last flag set, the log line is still written but without the text. Reopening with
    // the defaults below brings the text back, so the flag belongs to one entry and does not
    // stick.
    KeyboardWrapper::Open("", 0, false, false, true);
    test::ConsoleCapture console;
    Native().commitText("hunter2");
    EXPECT_TRUE(console.Contains("commitText in host:"));
    EXPECT_FALSE(console.Contains("hunter2"));
    KeyboardWrapper::Open("");
    Native().commitText("hello");
    EXPECT_TRUE(console.Contains("commitText in host:hello"));
}

TEST_F(KeyboardWrapperTest, AWrappedEngineKeyboardIsOnlyForwardedTo) {
    auto engineKeyboard = engine::OnScreenKeyboard::Open("abc");
    KeyboardWrapper wrapper(engineKeyboard);
    EXPECT_EQ(wrapper.mKeyboard(), engineKeyboard.get());
    EXPECT_EQ(wrapper.text(), "abc");
    wrapper.SetText("abcd");
    EXPECT_EQ(engineKeyboard->text, "abcd");
    wrapper.SetDone(true);
    // done() reports the engine keyboard's own state, so SetDone(true) on the wrapper doesn't
    // change it. It turns true once the engine keyboard itself is cancelled.
    EXPECT_FALSE(wrapper.done());
    engineKeyboard->Cancel();
    EXPECT_TRUE(wrapper.wasCanceled());
    EXPECT_TRUE(wrapper.done());
    wrapper.SetActive(true);
    EXPECT_TRUE(engineKeyboard->active);
    engine::OnScreenKeyboard::Reset();
}

// This suite goes through the started SDK and the scripted activity instead of calling the event
// interface directly.
class KeyboardWrapperSdkTest : public test::SdkFixture {};

TEST_F(KeyboardWrapperSdkTest, OpeningShowsTheNativeKeyboardAndItsEventsArrive) {
    Boot();
    activity->ClearCalls();
    const auto& wrapper = KeyboardWrapper::Open("", 2, true, false, true);
    ASSERT_EQ(activity->Calls().size(), 2u);
    EXPECT_EQ(activity->Calls()[0].Text(), "showKeyboard(2, True, False, True)");
    EXPECT_EQ(activity->Calls()[1].Text(), "showKeyboard()");
    activity->SendAnswer("OrvApp", "ComposingTextEvent", "ab");
    activity->SendAnswer("OrvApp", "DeleteSurroundingText", "1:0");
    // Answers wait for the next frame and are handled in the order sent: "ab" is composed, then
    // "1:0" removes one unit before the caret. This leaves "a", still composing with length 1.
    game.Frame();
    EXPECT_EQ(wrapper->text(), "a");
    EXPECT_EQ(wrapper->composingLen(), 1);
    activity->ClearCalls();
    wrapper->SetActive(false);
    ASSERT_EQ(activity->Calls().size(), 1u);
    EXPECT_EQ(activity->Calls()[0].Text(), "hideKeyboard()");
    wrapper->Reset();
}

}  // namespace
}  // namespace orv
