// The network fault layer under a real connection to the loopback game
// server: data cut at random places, late, capped, cut off or stalled
// reaches the handlers as a bad network would deliver it.

#include <gtest/gtest.h>

#include <chrono>
#include <random>

#include "engine/net/NetFaults.h"
#include "net/SocketConnection.h"
#include "tests/net/NetTestSupport.h"
#include "tests/support/GameServer.h"

namespace orv::test {
namespace {

using Clock = std::chrono::steady_clock;
using engine::NetFaults;

// Each test gets its own echoing server and one client connection; the faults are chosen per test
// through Connect.
class SocketConnectionFaultTest : public ::testing::Test {
protected:
    // A skip raised in SetUp also keeps the test body from running, so no test waits for faults
    // that can't happen.
    void SetUp() override {
        if (!NetFaults::BuiltIn()) {
            GTEST_SKIP() << "built without the fault layer";
        }
    }

    // Handlers and faults are set before connecting so that they cover the connection from its
    // first byte. The client can report Connected before the server has accepted, hence the second
    // wait: tests that call server.Send need a peer to send to.
    void Connect(const NetFaults& faults) {
        recorder.Attach(connection);
        connection.SetFaults(faults);
        connection.Connect(server.Host(), server.Port());
        ASSERT_TRUE(frames.Until(connection, [&] { return recorder.Has("Connected"); }));
        ASSERT_TRUE(server.WaitForConnections(1));
    }

    double SecondsSince(Clock::time_point start) const {
        return std::chrono::duration<double>(Clock::now() - start).count();
    }

    GameServer server{{.echo = true}};
    SocketConnection connection;
    EventRecorder recorder;
    FrameStepper frames;
};

TEST_F(SocketConnectionFaultTest, FramesCutAtRandomPlacesBothWaysArriveIntactAndInOrder) {
    // Pieces of at most 7 bytes are shorter than the 10-byte frame header, so even a header has to
    // be put together from several reads. Fixed seeds here and for the bodies keep the input the
    // same from run to run.
    Connect({.JitterMs = 2, .SplitMaxBytes = 7, .Seed = 11});
    std::mt19937 random(3);
    std::vector<ByteArray> bodies(150);
    for (auto& body : bodies) {
        // Sizes run from 0 to 299, so frames with no body can occur as well.
        body.resize(random() % 300);
        for (auto& b : body) {
            b = static_cast<std::uint8_t>(random());
        }
        connection.Send(9, connection.NextSequence(), body);
    }
    ASSERT_TRUE(
        frames.Until(connection, [&] { return recorder.messages.size() == bodies.size(); }));
    for (std::size_t i = 0; i < bodies.size(); ++i) {
        // NextSequence starts at 1 on a new connection, so body 0 comes back with sequence 1.
        EXPECT_EQ(recorder.messages[i].SequenceIDf, i + 1);
        EXPECT_EQ(recorder.messages[i].Message, bodies[i]) << i;
    }
    // The echoes are all back by now, so the server must have the complete set and no further wait
    // is needed.
    auto received = server.Received();
    ASSERT_EQ(received.size(), bodies.size());
    EXPECT_EQ(received.back().Data, bodies.back());
}

TEST_F(SocketConnectionFaultTest, LatencyDelaysEachWayAndABandwidthCapPacesTheBytes) {
    Connect({.LatencyMs = 60});
    Clock::time_point start = Clock::now();
    connection.Send(1, connection.NextSequence(), ByteArray(16, 1));
    ASSERT_TRUE(frames.Until(connection, [&] { return recorder.messages.size() == 1; }));
    EXPECT_GE(SecondsSince(start), 0.12) << "60 ms out and 60 ms back";

    SocketConnection capped;
    EventRecorder cappedRecorder;
    cappedRecorder.Attach(capped);
    // Pushing 30000 bytes through 100000 bytes per second takes 0.3 s; the check below asks for
    // 0.28 to leave some slack. The server sends this frame on its own, so only the incoming
    // direction is timed.
    capped.SetFaults({.BandwidthBytesPerSecond = 100000});
    capped.Connect(server.Host(), server.Port());
    ASSERT_TRUE(frames.Until(capped, [&] { return cappedRecorder.Has("Connected"); }));
    ASSERT_TRUE(server.WaitForConnections(2));
    start = Clock::now();
    ASSERT_TRUE(server.Send(GameServer::Frame(2, 1, 1, ByteArray(30000, 7))));
    ASSERT_TRUE(frames.Until(capped, [&] { return cappedRecorder.messages.size() == 1; }));
    EXPECT_GE(SecondsSince(start), 0.28) << "30 KB at 100 KB/s";
    EXPECT_EQ(cappedRecorder.messages[0].Message, ByteArray(30000, 7));
}

TEST_F(SocketConnectionFaultTest, ADropInTheMiddleOfAFrameLosesItAndDisconnectsOnce) {
    const ByteArray first = GameServer::Frame(1, 1, 1, ByteArray(10, 1));
    // The first frame is 20 bytes, 10 of header and 10 of body, so the cut falls after 29 bytes.
    // Nine bytes of the second frame get through, one short of a full header.
    Connect({.DropAfterBytes = static_cast<std::int64_t>(first.size()) + 9});
    ASSERT_TRUE(server.Send(first));
    ASSERT_TRUE(frames.Until(connection, [&] { return recorder.messages.size() == 1; }));
    ByteArray rest;
    // Both frames go out in a single send, so the cut falls inside one run of bytes and the third
    // frame lies wholly behind it.
    for (std::uint16_t type : {2, 3}) {
        ByteArray more = GameServer::Frame(type, 1, 1, ByteArray(10, 2));
        rest.insert(rest.end(), more.begin(), more.end());
    }
    ASSERT_TRUE(server.Send(rest));
    ASSERT_TRUE(frames.Until(connection, [&] { return recorder.Has("Disconnected"); }));
    ASSERT_TRUE(server.WaitForPeerClose()) << "the server sees the cut too";
    // Steps on for 50 ms after the disconnect, so that a second Disconnected or a stray message
    // would be recorded before the counts are checked.
    frames.Until(
        connection, [] { return false; }, std::chrono::milliseconds(50));
    ASSERT_EQ(recorder.messages.size(), 1u);
    EXPECT_EQ(recorder.messages[0].MessageID, 1);
    EXPECT_EQ(recorder.Count("Disconnected"), 1);
}

TEST_F(SocketConnectionFaultTest, AStallLongerThanTheWriteTimeoutPausesSendingUntilResumed) {
    // The stall of 400 ms outlasts the 100 ms write timeout set next, so the timeout fires while
    // the first frame has only 5 of its 110 bytes out.
    Connect({.StallAfterBytes = 5, .StallMs = 400});
    connection.SetSendTimeout(100);
    const ByteArray body(100, 4);
    connection.Send(7, connection.NextSequence(), body);
    connection.Send(8, connection.NextSequence(), body);
    ASSERT_TRUE(frames.Until(connection, [&] { return recorder.Has("SendTimedout"); }));
    EXPECT_EQ(server.ReceivedCount(), 0u) << "five bytes are no frame yet";
    // Once the stall is over the rest of the first frame goes out, then the
    // second.
    const Clock::time_point resumed = Clock::now();
    // The stall began before this clock was started, so 0.4 s from here is surely past its end.
    // Resuming earlier could run into the same stall and time out again.
    frames.Until(
        connection, [&] { return SecondsSince(resumed) > 0.4; }, std::chrono::seconds(2));
    connection.ResumeSend();
    ASSERT_TRUE(server.WaitForFrames(2));
    auto received = server.Received();
    EXPECT_EQ(received[0].Type, 7);
    // The body is whole only if the resumed write carries on at byte 5; starting the frame over
    // would repeat those bytes and break the framing.
    EXPECT_EQ(received[0].Data, body);
    EXPECT_EQ(received[1].Type, 8);
}

}  // namespace
}  // namespace orv::test
