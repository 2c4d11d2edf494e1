// Write time-outs, the pause-and-resume protocol and disposing while busy.

#include <gtest/gtest.h>

#include <chrono>
#include <memory>

#include "engine/net/NetFaults.h"
#include "net/SocketConnection.h"
#include "tests/net/NetTestSupport.h"
#include "tests/support/GameServer.h"

namespace orv::test {
namespace {

using Clock = std::chrono::steady_clock;

// Each byte is 7 times its index plus the seed, modulo 256: seed 2 starts 2, 9, 16. Different
// small seeds give different bytes at every position, so frames that were swapped or shifted do
// not compare equal.
ByteArray Pattern(std::size_t size, int seed) {
    ByteArray out(size);
    for (std::size_t i = 0; i < size; ++i) {
        out[i] = static_cast<std::uint8_t>(i * 7 + seed);
    }
    return out;
}

// Connected to a server that has stopped reading, with a short write
// time-out and one frame too big for the socket buffers already timed out.
struct Stalled {
    // A small receive buffer makes the backlog reach the sender soon after the server stops
    // reading.
    GameServer server{{.receiveBuffer = 4096}};
    SocketConnection connection;
    EventRecorder recorder;
    FrameStepper frames;
    ByteArray big = Pattern(4 * 1024 * 1024, 1);

    // Uses EXPECT throughout because the fatal ASSERT forms can't be used in a constructor. The
    // server has to have accepted the connection before it is told to stop reading, and the short
    // timeout has to be in place before the big frame is sent.
    Stalled() {
        recorder.Attach(connection);
        connection.Connect(server.Host(), server.Port());
        EXPECT_TRUE(frames.Until(connection, [&] { return recorder.Has("Connected"); }));
        EXPECT_TRUE(server.WaitForConnections(1));
        server.StopReading();
        connection.SetSendTimeout(200);
        connection.Send(1, connection.NextSequence(), big);
        EXPECT_TRUE(frames.Until(connection, [&] { return recorder.Has("SendTimedout"); }));
    }
};

TEST(SocketConnectionSend, AfterAWriteTimeOutResumeFinishesTheFrameBeforeTheOnesQueuedBehind) {
    // Must be built before Stalled, whose constructor already runs into the timeout and so
    // produces the line looked for below.
    ConsoleRecorder console;
    Stalled s;
    EXPECT_TRUE(
        console.Has("[SockentConnection] ProcessEvent: Sending Timedout", engine::LogType::Log));
    // A write timeout pauses sending but leaves the connection up.
    EXPECT_TRUE(s.connection.IsSocketConnected());
    // Queued behind the paused frame; nothing goes out until ResumeSend.
    s.connection.Send(2, s.connection.NextSequence(), Pattern(10, 2));
    s.connection.Send(3, s.connection.NextSequence(), ByteArray{});
    // Raised before resuming, because the rest of 4 MiB could take longer than 200 ms and a second
    // timeout would break the count checked at the end.
    s.connection.SetSendTimeout(15000);
    s.server.ResumeReading();
    s.connection.ResumeSend();

    ASSERT_TRUE(s.server.WaitForFrames(3));
    auto received = s.server.Received();
    ASSERT_EQ(received.size(), 3u);
    EXPECT_EQ(received[0].Type, 1);
    EXPECT_TRUE(received[0].Data == s.big);
    EXPECT_EQ(received[1].Type, 2);
    EXPECT_EQ(received[1].Data, Pattern(10, 2));
    EXPECT_EQ(received[2].Type, 3);
    // Each frame has a 10-byte header: the big one adds 10 to its body, the second is 20 in all,
    // and the empty third is a bare header. The total of 4194344 shows that resuming neither
    // repeated nor lost a byte.
    EXPECT_EQ(s.server.ReceivedBytes(), s.big.size() + 10 + 20 + 10);
    EXPECT_EQ(s.recorder.Count("SendTimedout"), 1);
}

// Connected through the fault layer with the outgoing side stalled once
// `stallAfter` bytes have gone out, past a short write time-out.
struct StalledByFaults {
    GameServer server;
    SocketConnection connection;
    EventRecorder recorder;
    FrameStepper frames;

    explicit StalledByFaults(std::int64_t stallAfter) {
        recorder.Attach(connection);
        // The stall of 300 ms is longer than the 100 ms timeout set below, so a frame that meets
        // it times out first. The server keeps reading all along, which makes the stop point exact
        // to the byte, unlike full socket buffers.
        connection.SetFaults({.StallAfterBytes = stallAfter, .StallMs = 300});
        connection.Connect(server.Host(), server.Port());
        EXPECT_TRUE(frames.Until(connection, [&] { return recorder.Has("Connected"); }));
        EXPECT_TRUE(server.WaitForConnections(1));
        connection.SetSendTimeout(100);
    }
};

class SocketConnectionSendFaults : public ::testing::Test {
protected:
    void SetUp() override {
        if (!engine::NetFaults::BuiltIn()) {
            GTEST_SKIP() << "built without the fault layer";
        }
    }
};

TEST_F(SocketConnectionSendFaults, CancellingAPartlyWrittenFrameClosesTheConnection) {
    // The frame is 4010 bytes with its header, so the stall leaves it cut after 1000.
    StalledByFaults s(1000);
    s.connection.Send(1, s.connection.NextSequence(), Pattern(4000, 1));
    ASSERT_TRUE(s.frames.Until(s.connection, [&] { return s.recorder.Has("SendTimedout"); }));
    s.connection.Send(2, s.connection.NextSequence(), Pattern(10, 2));
    // After part of a frame has gone out, the receiver would take whatever follows as the rest of
    // its body. Cancelling therefore has to end the connection, and the frame queued behind is
    // lost with it.
    s.connection.CancelCurrentSend();
    ASSERT_TRUE(s.frames.Until(s.connection, [&] { return s.recorder.Has("Disconnected"); }));
    EXPECT_TRUE(s.recorder.Has(
        "Error CancelCurrentSend: the cancelled frame was partly written; closing the connection"));
    ASSERT_TRUE(s.server.WaitForPeerClose());
    // The server never saw a frame cut short and then another one spliced in.
    EXPECT_EQ(s.server.ReceivedCount(), 0u);
    // Exactly the bytes from before the stall: nothing of either frame was written after the
    // cancel.
    EXPECT_EQ(s.server.ReceivedBytes(), 1000u);
}

// Both calls must be harmless on a connection that was never opened and must not change its state.
TEST(SocketConnectionSend, PauseOperationsDoNothingWhenNotConnected) {
    SocketConnection connection;
    connection.ResumeSend();
    connection.CancelCurrentSend();
    EXPECT_FALSE(connection.IsSocketConnected());
}

// Disposing must end every thread promptly whatever they are doing, and no
// handler may run afterwards.
void ExpectPromptDisposeWithoutHandlers(std::unique_ptr<SocketConnection> connection,
                                        FrameStepper& frames) {
    int calls = 0;
    // These replace handlers the caller attached earlier, so only calls made from here on are
    // counted.
    connection->OnSocketConnected = [&](SocketConnection*) { ++calls; };
    connection->OnSocketDisconnected = [&](SocketConnection*) { ++calls; };
    connection->OnSocketError = [&](SocketConnection*, const std::string&) { ++calls; };
    connection->OnSendTimedout = [&](SocketConnection*) { ++calls; };
    connection->OnConnectTimedout = [&](SocketConnection*) { ++calls; };
    connection->OnSocketMessage = [&](SocketConnection*, std::uint16_t, std::uint32_t,
                                      std::uint32_t, const ByteArray&) { ++calls; };
    auto start = Clock::now();
    // Has to return quickly even with a thread blocked, so it can't wait for the threads to
    // finish; that is left to the destructor below, which gets 2 seconds.
    connection->Dispose();
    EXPECT_LT(Clock::now() - start, std::chrono::milliseconds(500));
    // Events queued before the disposal would be handed out by these frames if they had been kept.
    for (int i = 0; i < 5; ++i) {
        frames.Step(*connection);
    }
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(connection->IsDisposed());
    // Sending on a disposed connection must be tolerated and must not hold up the destruction that
    // follows.
    connection->Send(1, 1, ByteArray{1});
    start = Clock::now();
    connection.reset();  // joins the threads
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(2));
}

TEST(SocketConnectionDispose, WhileConnectingToAStalledListener) {
    StalledListener stalled;
    auto connection = std::make_unique<SocketConnection>();
    FrameStepper frames;
    connection->Connect("127.0.0.1", stalled.Port());
    // One frame runs while the attempt is still open, so the disposal meets a connection that is
    // neither up nor failed.
    frames.Step(*connection);
    ExpectPromptDisposeWithoutHandlers(std::move(connection), frames);
}

TEST(SocketConnectionDispose, WhileTheSendThreadIsBlockedInAWrite) {
    GameServer server({.receiveBuffer = 4096});
    auto connection = std::make_unique<SocketConnection>();
    EventRecorder recorder;
    recorder.Attach(*connection);
    FrameStepper frames;
    connection->Connect(server.Host(), server.Port());
    ASSERT_TRUE(frames.Until(*connection, [&] { return recorder.Has("Connected"); }));
    ASSERT_TRUE(server.WaitForConnections(1));
    server.StopReading();
    // 8 MiB can't fit in the small receive buffer of a server that has stopped reading, and the
    // write timeout is left at its default here, so the write is still blocked when the disposal
    // comes.
    connection->Send(1, 1, Pattern(8 * 1024 * 1024, 3));
    // The write is under way (and stuck) once some of it has reached the
    // server's socket.
    server.WaitForBytes(1, std::chrono::seconds(2));
    // Ownership moves into the helper, which destroys the connection while the server and the
    // recorder here are still alive.
    ExpectPromptDisposeWithoutHandlers(std::move(connection), frames);
}

TEST(SocketConnectionDispose, WhileConnectedToAPeerThatStalls) {
    GameServer server;
    auto connection = std::make_unique<SocketConnection>();
    EventRecorder recorder;
    recorder.Attach(*connection);
    FrameStepper frames;
    connection->Connect(server.Host(), server.Port());
    ASSERT_TRUE(frames.Until(*connection, [&] { return recorder.Has("Connected"); }));
    ASSERT_TRUE(server.WaitForConnections(1));
    // Half a frame from the server, then silence.
    ByteArray half = GameServer::Frame(1, 1, 1, ByteArray(100, 1));
    // The full frame is 110 bytes, so 50 give a whole header and 40 bytes of body. The receiving
    // side is left waiting for 60 more that never come.
    half.resize(50);
    server.Send(half);
    ExpectPromptDisposeWithoutHandlers(std::move(connection), frames);
    EXPECT_TRUE(server.WaitForPeerClose());
}

// The stall starts where the fourth frame begins, so the frame that times
// out has not been started and cancelling it keeps the stream framed.
TEST_F(SocketConnectionSendFaults, CancelDropsTheTimedOutFrameAndSendsTheOnesBehind) {
    constexpr std::size_t kBody = 100;
    constexpr int kCount = 8;
    // Three frames of 110 bytes make 330, so frames 0 to 2 go out whole and frame 3 is stopped
    // before its first byte.
    StalledByFaults s(3 * static_cast<std::int64_t>(kBody + NSSendData::HeaderSize));
    for (int i = 0; i < kCount; ++i) {
        s.connection.Send(static_cast<std::uint16_t>(i), s.connection.NextSequence(),
                          Pattern(kBody, i));
    }
    ASSERT_TRUE(s.frames.Until(s.connection, [&] { return s.recorder.Has("SendTimedout"); }));
    // Raised before cancelling because part of the 300 ms stall may still lie ahead: with 100 ms,
    // the next frame could time out as well.
    s.connection.SetSendTimeout(15000);
    s.connection.CancelCurrentSend();
    ASSERT_TRUE(s.server.WaitForFrames(kCount - 1));
    // Gives any Error or second SendTimedout event still in the queue a chance to be delivered
    // before the checks that there is none.
    for (int i = 0; i < 10; ++i) {
        s.frames.Step(s.connection);
    }
    EXPECT_FALSE(s.recorder.Has("Error"));
    EXPECT_EQ(s.recorder.Count("SendTimedout"), 1);
    auto received = s.server.Received();
    ASSERT_EQ(received.size(), static_cast<std::size_t>(kCount - 1));
    for (int i = 0; i < kCount - 1; ++i) {
        // Frame 3 is the one dropped, so later positions are shifted by one: position 2 holds
        // frame 2, position 3 holds frame 4 and position 6 holds frame 7.
        const int expected = i < 3 ? i : i + 1;
        EXPECT_EQ(received[i].Type, expected);
        EXPECT_EQ(received[i].Data, Pattern(kBody, expected));
    }
}

}  // namespace
}  // namespace orv::test
