/*
 * Tests how answers from native code reach scene objects and how typed calls go the other way.
 * SendAnswer only queues an answer under an object and a method name; the next Player::Frame looks
 * the object up and offers it the message before Update runs. Calls go to the current activity,
 * here a scripted one that returns programmed results or runs handlers and records what was
 * called. The fixture installs that activity for the bridge and takes it out again.
 */
#include <gtest/gtest.h>

#include <thread>

#include "engine/Application.h"
#include "engine/MainThread.h"
#include "engine/native/NativeBridge.h"
#include "engine/native/ScriptedActivity.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Player.h"
#include "engine/scene/SceneObject.h"
#include "tests/support/ConsoleCapture.h"

namespace orv::engine {

namespace {

// Notes every message and every Update, so a test sees when answers arrive.
class Receiver : public Behaviour {
    ORV_TYPE(Receiver, Behaviour)
public:
    std::vector<std::string> log;

protected:
    void Update() override { log.push_back("Update"); }
    bool OnMessage(std::string_view method, const std::string& argument) override {
        if (method != "OnAnswer") {
            // False means the message was not taken, and the bridge reports an answer that no
            // behaviour takes.
            return false;
        }
        log.push_back("OnAnswer:" + argument);
        return true;
    }
};

class NativeBridgeTest : public ::testing::Test {
protected:
    NativeBridgeTest() {
        MainThread::MarkCurrent();
        // Members are constructed before this body runs, so the player already exists when the
        // object is created.
        receiver = SceneObject::Create("Bridge")->AddComponent<Receiver>();
        NativeBridge::SetCurrentActivity(activity);
    }
    ~NativeBridgeTest() override {
        // The current activity and the main thread mark outlive a test, so both are undone here.
        // This body runs before the members are destroyed.
        NativeBridge::SetCurrentActivity(nullptr);
        MainThread::Clear();
    }

    Player player;
    std::shared_ptr<ScriptedActivity> activity = std::make_shared<ScriptedActivity>();
    Receiver* receiver = nullptr;
};

TEST_F(NativeBridgeTest, AnswersArriveAtTheStartOfTheNextFrameInOrder) {
    // Gets the first frame and its Update out of the way, so that the log below holds only what
    // the next frame does.
    player.Frame(0.1f);
    receiver->log.clear();

    activity->SendAnswer("Bridge", "OnAnswer", "first");
    std::thread other([] { NativeBridge::SendAnswer("Bridge", "OnAnswer", "second"); });
    // Joining before going on makes the order certain: the second answer is queued after the
    // first, though from another thread.
    other.join();
    // Still empty, so sending does not call the receiver directly.
    EXPECT_TRUE(receiver->log.empty());

    player.Frame(0.1f);
    EXPECT_EQ((std::vector<std::string>{"OnAnswer:first", "OnAnswer:second", "Update"}),
              receiver->log);
}

TEST_F(NativeBridgeTest, AnswersNobodyReceivesAreReported) {
    test::ConsoleCapture console;
    NativeBridge::SendAnswer("Nobody", "OnAnswer", "x");
    NativeBridge::SendAnswer("Bridge", "NoSuchEntry", "x");
    player.Frame(0.1f);
    // An inactive object is not found.
    receiver->GetSceneObject()->SetActive(false);
    // The answer is queued for an object that is already inactive; the lookup happens in the frame
    // below.
    NativeBridge::SendAnswer("Bridge", "OnAnswer", "x");
    player.Frame(0.1f);

    EXPECT_TRUE(console.Contains("no object Nobody to receive OnAnswer"));
    EXPECT_TRUE(console.Contains("Bridge has no receiver of NoSuchEntry"));
    // One report is for Nobody and one for the inactive Bridge. The answer to NoSuchEntry did find
    // its object and is reported in other words.
    EXPECT_EQ(2, console.Count("no object"));
}

TEST_F(NativeBridgeTest, TypedCallsReadProgrammedResultsAndDefaults) {
    test::ConsoleCapture console;
    activity->SetResult("getHeight", 600);
    activity->SetResult("isPad", 1);
    activity->SetResult("getName", std::string("n"));
    activity->SetHandler("sum", [](const std::vector<NativeValue>& args) -> NativeValue {
        return NativeValueAs<int>(args[0], "sum") + NativeValueAs<int>(args[1], "sum");
    });

    auto current = NativeBridge::CurrentActivity();
    EXPECT_EQ(600, current->Call<int>("getHeight"));
    // The type asked for decides the conversion: the stored int 600 reads as a double, and 1 reads
    // as true.
    EXPECT_EQ(600.0, current->Call<double>("getHeight"));
    EXPECT_TRUE(current->Call<bool>("isPad"));
    EXPECT_EQ("n", current->Call<std::string>("getName"));
    EXPECT_EQ(5, current->Call<int>("sum", 2, 3));
    // A method without a programmed answer reads as the default.
    EXPECT_EQ("", current->Call<std::string>("unknown"));
    EXPECT_EQ(0, current->Call<int>("unknown"));
    // Checked before the mismatch below, to show that a missing answer is not logged as an error.
    EXPECT_EQ(0, console.ErrorCount());

    // An answer of the wrong kind is the default, and said so.
    EXPECT_EQ(0, current->Call<int>("getName"));
    EXPECT_TRUE(console.Contains("getName answered a value that is not an int"));
}

TEST_F(NativeBridgeTest, RecordsCallsInOrderWithSecretsMasked) {
    std::string seen;
    activity->SetHandler("accountLogin", [&](const std::vector<NativeValue>& args) {
        seen = NativeValueAs<std::string>(args[1], "accountLogin");
        return NativeValue{};
    });
    auto current = NativeBridge::CurrentActivity();
    // The wrapper affects only the record: the handler receives the real text, while the stored
    // call keeps the mask in its place.
    current->Call("accountLogin", "me@x.org", NativeSecret{"hunter2"});
    current->Call("showKeyboard", 1, true, false, 2.5f);

    EXPECT_EQ("hunter2", seen);
    ASSERT_EQ(2u, activity->Calls().size());
    EXPECT_EQ("accountLogin(\"me@x.org\", \"***\")", activity->Calls()[0].Text());
    // The mask is in the stored argument itself and not just in the printed text.
    EXPECT_EQ(NativeValue(std::string(kMaskedSecret)), activity->Calls()[0].args[1]);
    EXPECT_EQ("showKeyboard(1, True, False, 2.5)", activity->Calls()[1].Text());
    EXPECT_EQ((std::vector<std::string>{"accountLogin", "showKeyboard"}), activity->Methods());
}

}  // namespace

}  // namespace orv::engine
