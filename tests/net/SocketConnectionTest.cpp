/*
 * Runs SocketConnection against a GameServer inside the test process and checks the events,
 * messages, console lines and settings that its owner sees. Connect, Send and Disconnect are
 * called directly, but their outcome reaches the EventRecorder as FrameStepper steps the
 * connection, so tests wait with Until before checking. Bytes are read from the socket
 * independently of those steps and queued, which is why some tests look at the server or at the
 * receive time instead. The recorder has to be attached before Connect, and most tests get that
 * order from the Connected helper.
 */
#include "net/SocketConnection.h"

#include <gtest/gtest.h>

#include "engine/net/NetFaults.h"
#include "tests/net/NetTestSupport.h"
#include "tests/support/GameServer.h"

namespace orv::test {
namespace {

using engine::LogType;

// Takes ints so that literals such as 0xAA need no cast. The cast keeps the low eight bits, so
// 0x102 would become 2.
ByteArray Bytes(std::initializer_list<int> values) {
    ByteArray out;
    for (int v : values) {
        out.push_back(static_cast<std::uint8_t>(v));
    }
    return out;
}

// A connection with a recorder, connected to a server.
struct Connected {
    SocketConnection connection;
    EventRecorder recorder;
    FrameStepper frames;

    // The recorder and the faults are set before Connect, so the first event is recorded and the
    // faults cover the connection from its start. A constructor cannot use the ASSERT macros, so a
    // failed connect is reported here and the test body still runs.
    explicit Connected(GameServer& server, const engine::NetFaults& faults = {}) {
        recorder.Attach(connection);
        connection.SetFaults(faults);
        connection.Connect(server.Host(), server.Port());
        EXPECT_TRUE(frames.Until(connection, [&] { return recorder.Has("Connected"); }));
        // The client can see its connect finish before the server has accepted it. Waiting for the
        // server too means that a test can call server.Send straight away.
        EXPECT_TRUE(server.WaitForConnections(1));
    }
};

class SocketConnectionFamilies : public ::testing::TestWithParam<GameServer::Family> {};

// Follows one connection from Connect through an echoed exchange to its log lines, once for each
// address family.
TEST_P(SocketConnectionFamilies, ConnectsExchangesFramesAndLogsTheRoad) {
    ConsoleRecorder console;
    GameServer server({.family = GetParam(), .echo = true});
    SocketConnection connection;
    EventRecorder recorder;
    recorder.Attach(connection);
    FrameStepper frames;

    connection.Connect(server.Host(), server.Port());
    // Host and port can be read as soon as Connect returns, before the connection is up.
    EXPECT_EQ(connection.Host(), server.Host());
    EXPECT_EQ(connection.Port(), server.Port());
    ASSERT_TRUE(frames.Until(connection, [&] { return recorder.Has("Connected"); }));
    EXPECT_TRUE(connection.IsSocketConnected());
    EXPECT_TRUE(connection.IsSocketAlive());
    EXPECT_EQ(connection.ConnectionTimeout(), 10);
    EXPECT_EQ(connection.SendTimeout(), 15000);

    // NextSequence counts from 1 on a new connection, so the two frames carry 1 and 2. The second
    // has no payload, which must still produce a frame.
    connection.Send(0x0102, connection.NextSequence(), Bytes({0xAA, 0xBB}));
    connection.Send(7, connection.NextSequence(), ByteArray{});
    ASSERT_TRUE(server.WaitForFrames(2));
    auto received = server.Received();
    EXPECT_EQ(received[0].Type, 0x0102);
    EXPECT_EQ(received[0].SequenceIDf, 1u);
    EXPECT_EQ(received[0].Data, Bytes({0xAA, 0xBB}));
    EXPECT_EQ(received[1].Length, 0u);
    EXPECT_EQ(received[1].SequenceIDf, 2u);
    // Each outgoing frame has a 10-byte header: 4 for the length, 2 for the type and 4 for the
    // sequence. With payloads of 2 and 0 bytes that makes 12 + 10 = 22, so Length counts the
    // payload alone.
    EXPECT_EQ(server.ReceivedBytes(), 22u);

    ASSERT_TRUE(frames.Until(connection, [&] { return recorder.messages.size() == 2; }));
    EXPECT_EQ(recorder.messages[0].MessageID, 0x0102);
    EXPECT_EQ(recorder.messages[0].SequenceIDf, 1u);
    // The echo returns the forward sequence it was sent and leaves the backward one at 0.
    EXPECT_EQ(recorder.messages[0].SequenceIDb, 0u);
    EXPECT_EQ(recorder.messages[0].Message, Bytes({0xAA, 0xBB}));
    EXPECT_EQ(recorder.messages[1].MessageID, 7);
    EXPECT_TRUE(recorder.messages[1].Message.empty());
    EXPECT_GT(connection.LastSendTime(), 0.0f);
    EXPECT_GT(connection.LastReceiveTime(), 0.0f);

    const bool v6 = GetParam() == GameServer::Family::IPv6;
    // The expected lines repeat the logged text exactly, including the spelling of the tag, so a
    // change to the wording in the client has to be made here as well.
    EXPECT_TRUE(console.Has(Format("[SockentConnection] GameConnect: {0}:{1}, GameConnect: "
                                   "connection created",
                                   server.Host(), server.Port()),
                            LogType::Log));
    EXPECT_TRUE(console.Has("[SockentConnection] IPAddress: " + server.Host(), LogType::Log));
    EXPECT_TRUE(console.Has(v6 ? "[SockentConnection] Connect InterNetworkV6"
                               : "[SockentConnection] Connect InterNetwork",
                            LogType::Log));
    EXPECT_TRUE(
        console.Has("[SockentConnection] ProcessEvent: Connection to GameServer", LogType::Log));
}

INSTANTIATE_TEST_SUITE_P(Loopback, SocketConnectionFamilies,
                         ::testing::Values(GameServer::Family::IPv4, GameServer::Family::IPv6),
                         [](const auto& info) {
                             // The returned text becomes the suffix of the test name, where gtest
                             // accepts only letters, digits and underscores, and each value must
                             // be unique.
                             return info.param == GameServer::Family::IPv6 ? "IPv6" : "IPv4";
                         });

TEST(SocketConnection, DeliversSplitAndCoalescedFramesInOrderInTheNextFrame) {
    // Three frames in one write: read together as they come, then (through
    // the fault layer) one byte per read.
    for (const int split : {0, 1}) {
        // The split is done by the fault layer, so a build without that layer runs just the first
        // pass.
        if (split > 0 && !engine::NetFaults::BuiltIn()) {
            continue;
        }
        SCOPED_TRACE(split > 0 ? "one byte per read" : "as they come");
        GameServer server;
        Connected c(server, {.SplitMaxBytes = split});
        // The payloads are 3, 0 and 5000 bytes, so an empty body sits between two filled ones and
        // a reader that loses its place would spoil the third frame.
        ByteArray frames = GameServer::Frame(1, 10, 20, Bytes({1, 2, 3}));
        for (const ByteArray& more : {GameServer::Frame(2, 11, 21, {}),
                                      GameServer::Frame(3, 12, 22, ByteArray(5000, 0x33))}) {
            frames.insert(frames.end(), more.begin(), more.end());
        }
        ASSERT_TRUE(server.Send(frames));

        ASSERT_TRUE(c.frames.Until(c.connection, [&] { return c.recorder.messages.size() == 3; }));
        // Comparing the whole event list checks the order and also that no error or disconnect
        // came in between.
        EXPECT_EQ(c.recorder.events,
                  (std::vector<std::string>{"Connected", "Message 1", "Message 2", "Message 3"}));
        EXPECT_EQ(c.recorder.messages[0].Message, Bytes({1, 2, 3}));
        EXPECT_EQ(c.recorder.messages[1].SequenceIDb, 21u);
        EXPECT_TRUE(c.recorder.messages[1].Message.empty());
        EXPECT_EQ(c.recorder.messages[2].Message, ByteArray(5000, 0x33));
    }
}

TEST(SocketConnection, SendBeforeConnectedIsDroppedWithAnError) {
    ConsoleRecorder console;
    GameServer server;
    SocketConnection connection;
    EventRecorder recorder;
    recorder.Attach(connection);
    FrameStepper frames;

    connection.Send(1, connection.NextSequence(), Bytes({1}));
    // The error is logged during the Send call itself, before any frame has been stepped.
    EXPECT_TRUE(console.Has("[Backend] error: send on a closed socket", LogType::Error));
    connection.Connect(server.Host(), server.Port());
    connection.Send(2, connection.NextSequence(), Bytes({2}));
    ASSERT_TRUE(frames.Until(connection, [&] { return recorder.Has("Connected"); }));
    connection.Send(3, connection.NextSequence(), Bytes({3}));
    ASSERT_TRUE(server.WaitForFrames(1));
    auto received = server.Received();
    ASSERT_GE(received.size(), 1u);
    // The frame sent while connecting may have been queued only if the
    // client was connected already; the one sent before Connect never is.
    for (const auto& frame : received) {
        EXPECT_NE(frame.Type, 1);
    }
    EXPECT_EQ(received.back().Type, 3);
}

TEST(SocketConnection, ARefusedConnectRaisesTheSocketErrorText) {
    std::uint16_t port;
    {
        // The server takes a port and gives it up at the end of this scope, which leaves a port
        // number with no listener behind it.
        GameServer closed;
        port = closed.Port();
    }
    SocketConnection connection;
    EventRecorder recorder;
    recorder.Attach(connection);
    FrameStepper frames;
    connection.Connect("127.0.0.1", port);
    ASSERT_TRUE(frames.Until(connection, [&] { return recorder.Has("Error"); }));
    // The event joins the error's name, number and text. 111 is ECONNREFUSED on Linux, so this
    // expectation is tied to that platform.
    EXPECT_EQ(recorder.events[0], "Error +ConnectionRefused;111;Connection refused");
    EXPECT_FALSE(connection.IsSocketConnected());
}

TEST(SocketConnection, AnUnknownHostRaisesAnError) {
    SocketConnection connection;
    EventRecorder recorder;
    recorder.Attach(connection);
    FrameStepper frames;
    // The .invalid domain is reserved and never resolves, so the attempt ends at the name lookup
    // and the port plays no part.
    connection.Connect("no-such-host.invalid", 1);
    ASSERT_TRUE(frames.Until(connection, [&] { return recorder.Has("Error"); }));
    EXPECT_TRUE(recorder.Has("Error +HostNotFound;")) << recorder.events[0];
}

// The limit of one Disconnected event belongs to the object, not to each connection: reconnecting
// does not arm it again.
TEST(SocketConnection, RaisesDisconnectedOnceInItsLifeEvenAcrossReconnects) {
    GameServer server({.echo = true});
    Connected c(server);
    server.CloseConnection();
    ASSERT_TRUE(c.frames.Until(c.connection, [&] { return c.recorder.Has("Disconnected"); }));
    EXPECT_TRUE(c.connection.IsClosed());
    // The client still counts as connected; only a poll shows the peer gone.
    EXPECT_TRUE(c.connection.IsSocketConnected());
    EXPECT_FALSE(c.connection.IsSocketAlive());
    // Disconnected has already been raised for the peer's close, so neither of these calls may add
    // another.
    c.connection.Disconnect(true);
    c.connection.Disconnect(true);

    // Reconnected: frames flow both ways, but later closes stay silent.
    c.connection.Connect(server.Host(), server.Port());
    // The recorder still holds the event from the first connect, so waiting for Has would return
    // at once. The count of 2 shows the new connection.
    ASSERT_TRUE(c.frames.Until(c.connection, [&] { return c.recorder.Count("Connected") == 2; }));
    c.connection.Send(5, c.connection.NextSequence(), Bytes({5}));
    ASSERT_TRUE(c.frames.Until(c.connection, [&] { return c.recorder.messages.size() == 1; }));
    server.CloseConnection();
    c.connection.Disconnect(true);
    // An unwanted event would only show up in a later frame, so some frames are stepped before
    // counting.
    for (int i = 0; i < 20; ++i) {
        c.frames.Step(c.connection);
    }
    EXPECT_EQ(c.recorder.Count("Disconnected"), 1);
}

TEST(SocketConnection, ForcedDisconnectReportsOnce) {
    GameServer server;
    Connected c(server);
    c.connection.Disconnect(true);
    c.connection.Disconnect(true);
    // A disconnect asked for locally is also reported through a frame step, just like one caused
    // by the peer.
    ASSERT_TRUE(c.frames.Until(c.connection, [&] { return c.recorder.Has("Disconnected"); }));
    EXPECT_TRUE(server.WaitForPeerClose());
    for (int i = 0; i < 10; ++i) {
        c.frames.Step(c.connection);
    }
    EXPECT_EQ(c.recorder.Count("Disconnected"), 1);
    EXPECT_FALSE(c.connection.IsSocketConnected());
    EXPECT_FALSE(c.connection.IsSocketAlive());
}

TEST(SocketConnection, AMessageDeliveredAfterTheDropIsDiscarded) {
    GameServer server;
    Connected c(server);
    // The test's frame time stands still until the next step. A receive stamp taken from it is
    // therefore exactly equal to this value, and comparing floats with == works.
    const float before = c.frames.Time();
    ASSERT_TRUE(server.Send(GameServer::Frame(9, 1, 1, Bytes({1}))));
    // The frame has been read (and queued) once the receive time is stamped.
    ASSERT_TRUE(WaitFor([&] { return c.connection.LastReceiveTime() == before; },
                        std::chrono::seconds(10), "the frame to be read"));
    c.connection.Disconnect(false);
    ASSERT_TRUE(c.frames.Until(c.connection, [&] { return c.recorder.Has("Disconnected"); }));
    EXPECT_TRUE(c.recorder.messages.empty());
}

// A close and a reset take different paths through the reader, but both must end in a single
// Disconnected event.
TEST(SocketConnection, APeerThatDiesMidFrameGivesOneDisconnectedAndNoMessage) {
    for (bool reset : {false, true}) {
        SCOPED_TRACE(reset ? "reset" : "close");
        ConsoleRecorder console;
        GameServer server;
        Connected c(server);
        ByteArray frame = GameServer::Frame(4, 1, 1, ByteArray(1000, 4));
        // The frame announces 1000 payload bytes but is cut to 600 bytes in total, header
        // included, so the reader knows the size and is still waiting for the rest when the
        // connection ends.
        frame.resize(600);
        ASSERT_TRUE(server.Send(frame));
        if (reset) {
            server.ResetConnection();
        } else {
            server.CloseConnection();
        }
        ASSERT_TRUE(c.frames.Until(c.connection, [&] { return c.recorder.Has("Disconnected"); }));
        for (int i = 0; i < 10; ++i) {
            c.frames.Step(c.connection);
        }
        EXPECT_EQ(c.recorder.Count("Disconnected"), 1);
        EXPECT_TRUE(c.recorder.messages.empty());
        // Both endings log the closing line. A reset also logs the socket error that caused it.
        EXPECT_TRUE(console.Has("HandleDataReceived:OnClosed_0", LogType::Log));
        if (reset) {
            EXPECT_TRUE(console.Has("HandleDataReceived:SocketException-Connection reset by peer",
                                    LogType::Log));
        }
    }
}

TEST(SocketConnection, AFrameOverTheBoundRaisesErrorAndClosesInsteadOfAllocating) {
    GameServer server;
    Connected c(server);
    EXPECT_EQ(c.connection.MaxMessageSize(), 16u * 1024 * 1024);
    // A normal message goes first to show that it is still delivered before the error.
    ASSERT_TRUE(server.Send(GameServer::Frame(1, 1, 1, Bytes({1}))));
    ASSERT_TRUE(c.frames.Until(c.connection, [&] { return c.recorder.messages.size() == 1; }));
    // A 4 GiB size field, then nothing.
    ASSERT_TRUE(server.Send(Bytes({0xFF, 0xFF, 0xFF, 0xFF})));
    ASSERT_TRUE(c.frames.Until(c.connection, [&] { return c.recorder.Has("Disconnected"); }));
    EXPECT_EQ(c.recorder.events,
              (std::vector<std::string>{"Connected", "Message 1",
                                        "Error Incoming frame of 4294967295 bytes exceeds the "
                                        "limit of 16777216 bytes; closing the connection",
                                        "Disconnected"}));
    EXPECT_TRUE(server.WaitForPeerClose());

    // The bound is a setting.
    GameServer second;
    Connected small(second);
    // The new limit is set on a connection that is already open and applies to the frames that
    // come after it.
    small.connection.SetMaxMessageSize(100);
    // The limit is inclusive and counts the payload without its header: 100 bytes pass and 101 are
    // rejected.
    ASSERT_TRUE(second.Send(GameServer::Frame(1, 1, 1, ByteArray(100, 1))));
    ASSERT_TRUE(
        small.frames.Until(small.connection, [&] { return small.recorder.messages.size() == 1; }));
    ASSERT_TRUE(second.Send(GameServer::Frame(2, 1, 1, ByteArray(101, 1))));
    ASSERT_TRUE(
        small.frames.Until(small.connection, [&] { return small.recorder.Has("Disconnected"); }));
    EXPECT_EQ(small.recorder.messages.size(), 1u);
    EXPECT_TRUE(small.recorder.Has("Error Incoming frame of 101 bytes"));
}

TEST(SocketConnection, HandlersThatThrowDoNotStopDelivery) {
    ConsoleRecorder console;
    GameServer server;
    Connected c(server);
    int calls = 0;
    // This assignment replaces the current message handler, so the test counts calls itself
    // instead of looking at the recorder's messages.
    c.connection.OnSocketMessage = [&](SocketConnection*, std::uint16_t, std::uint32_t,
                                       std::uint32_t, const ByteArray&) {
        ++calls;
        throw std::runtime_error("handler broke");
    };
    ByteArray two = GameServer::Frame(1, 1, 1, {});
    ByteArray other = GameServer::Frame(2, 1, 1, {});
    two.insert(two.end(), other.begin(), other.end());
    ASSERT_TRUE(server.Send(two));
    // A second call can only happen if the exception from the first was caught and the remaining
    // frame was still delivered.
    ASSERT_TRUE(c.frames.Until(c.connection, [&] { return calls == 2; }));
    EXPECT_TRUE(console.HasPrefix("[SocketConnection]: [ERROR]handler broke"));
}

TEST(SocketConnection, ConnectTimesOutOnAStalledListener) {
    ConsoleRecorder console;
    GameServer server;
    // An ordinary connect has to come first, because it puts the timeout at 10 and would overwrite
    // an earlier setting.
    Connected c(server);
    StalledListener stalled;
    // Only takes effect from the next Connect (the first one set 10 s).
    c.connection.SetConnectionTimeout(1);
    // Connect is called while the first connection is still open, so this also covers moving to
    // another address without a Disconnect.
    c.connection.Connect("127.0.0.1", stalled.Port());
    ASSERT_TRUE(c.frames.Until(c.connection, [&] { return c.recorder.Has("ConnectTimedout"); }));
    EXPECT_TRUE(console.Has("[SockentConnection] connectcallback: Connect Timed out, timeout:1",
                            LogType::Log));
    EXPECT_TRUE(console.Has("[SockentConnection] ProcessEvent: Connection Timedout", LogType::Log));
    EXPECT_FALSE(c.connection.IsSocketConnected());
}

// The first Connect overwrites both timeouts, so 3 becomes 10 and 50 becomes 15000. The values can
// be checked without waiting for the connection.
TEST(SocketConnection, ConnectionTimeoutSetBeforeTheFirstConnectIsReplaced) {
    GameServer server;
    SocketConnection connection;
    connection.SetConnectionTimeout(3);
    connection.SetSendTimeout(50);
    connection.Connect(server.Host(), server.Port());
    EXPECT_EQ(connection.ConnectionTimeout(), 10);
    EXPECT_EQ(connection.SendTimeout(), 15000);
}

TEST(SocketConnection, ConnectAfterDisposeFails) {
    SocketConnection connection;
    connection.Dispose();
    EXPECT_TRUE(connection.IsDisposed());
    // Using a disposed connection throws from the call itself rather than raising an Error event
    // in a later frame.
    EXPECT_THROW(connection.Connect("127.0.0.1", 1), ObjectDisposedError);
}

}  // namespace
}  // namespace orv::test
