// The connection as a component, delivered by the player's frames.

#include <gtest/gtest.h>

#include <chrono>

#include "engine/Time.h"
#include "engine/scene/Player.h"
#include "engine/scene/SceneObject.h"
#include "net/SocketConnection.h"
#include "tests/net/NetTestSupport.h"
#include "tests/support/GameServer.h"
#include "tests/support/ProcessCounts.h"

namespace orv::test {
namespace {

using engine::Player;
using engine::Ref;

::testing::AssertionResult FramesUntil(Player& player, const std::function<bool()>& condition) {
    // Steps whole player frames and never calls ProcessEvents itself, so events arrive only if the
    // component is driven by the player. The 10 second bound is real time, not game time.
    return PollUntil([&] { player.Frame(1.0f / 60.0f); }, condition, std::chrono::seconds(10));
}

TEST(SocketConnectionComponent, TalksToTheServerWhileThePlayerStepsFrames) {
    Player player;
    GameServer server({.echo = true});
    Ref<SocketConnection> sc = SocketConnection::Create();
    ASSERT_TRUE(sc);
    EXPECT_EQ(sc->GetSceneObject()->Name(), "SocketConnection");
    // Create makes a new object on each call; it does not hand out a shared instance.
    EXPECT_NE(SocketConnection::Create(), sc.Get());
    EventRecorder recorder;
    recorder.Attach(*sc);

    sc->Connect(server.Host(), server.Port());
    ASSERT_TRUE(FramesUntil(player, [&] { return recorder.Has("Connected"); }));
    // -1 marks a connection that has not sent a frame yet; connecting alone does not change it.
    EXPECT_EQ(sc->LastSendTime(), -1.0f);
    sc->Send(42, sc->NextSequence(), ByteArray{1, 2, 3});
    ASSERT_TRUE(FramesUntil(player, [&] { return recorder.messages.size() == 1; }));
    EXPECT_EQ(recorder.messages[0].MessageID, 42);
    EXPECT_EQ(recorder.messages[0].Message, (ByteArray{1, 2, 3}));
    // Stamped with the frame time of an earlier frame.
    EXPECT_GT(sc->LastReceiveTime(), 0.0f);
    EXPECT_LE(sc->LastReceiveTime(), engine::Time::time);

    sc->Dispose();
    EXPECT_TRUE(sc) << "the object goes at the end of the frame";
    player.Frame(1.0f / 60.0f);
    EXPECT_FALSE(sc);
    // Closing through Dispose is the caller's own act and is not reported as a disconnect.
    EXPECT_EQ(recorder.Count("Disconnected"), 0);
}

TEST(SocketConnectionComponent, DestroyingItsObjectEndsTheConnectionsThreads) {
    Player player;
    {
        // The socket layer's I/O threads start once and stay.
        GameServer server;
        Ref<SocketConnection> warmUp = SocketConnection::Create();
        EventRecorder recorder;
        recorder.Attach(*warmUp);
        warmUp->Connect(server.Host(), server.Port());
        ASSERT_TRUE(FramesUntil(player, [&] { return recorder.Has("Connected"); }));
        // The warm-up connection is disposed and its frame finished before the threads are
        // counted, so the baseline holds only those that stay for good.
        warmUp->Dispose();
        player.Frame(1.0f / 60.0f);
    }
    const int threads = ThreadCount();
    {
        GameServer server;
        Ref<SocketConnection> sc = SocketConnection::Create();
        EventRecorder recorder;
        recorder.Attach(*sc);
        sc->Connect(server.Host(), server.Port());
        ASSERT_TRUE(FramesUntil(player, [&] { return recorder.Has("Connected"); }));
        ASSERT_TRUE(server.WaitForConnections(1));
        // Proves that a live connection really adds threads; without this the final comparison
        // could pass with nothing to clean up.
        EXPECT_GE(ThreadCount(), threads + 2);
        // Destroys the scene object instead of calling Dispose, so the cleanup has to follow from
        // destruction alone. It takes effect when the next frame runs.
        engine::Object::Destroy(sc->GetSceneObject());
        player.Frame(1.0f / 60.0f);
        EXPECT_FALSE(sc);
        // The peer must see the socket close as well, not just the reference turn empty.
        EXPECT_TRUE(server.WaitForPeerClose());
    }
    // A joined thread can linger in /proc for a moment after its join.
    WaitFor([&] { return ThreadCount() <= threads; }, std::chrono::seconds(5));
    // The result of the wait is ignored because this check repeats the condition and prints both
    // counts on failure.
    EXPECT_LE(ThreadCount(), threads);
}

}  // namespace
}  // namespace orv::test
