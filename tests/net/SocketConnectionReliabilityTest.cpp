// Long runs: many connect cycles without growth, many frames without loss.
// ORV_NET_CYCLES and ORV_NET_FRAMES scale them (the defaults keep CI fast).

#include <gtest/gtest.h>

#include <cstdlib>
#include <random>

#include "net/SocketConnection.h"
#include "tests/net/NetTestSupport.h"
#include "tests/support/GameServer.h"
#include "tests/support/ProcessCounts.h"

namespace orv::test {
namespace {

// An unset variable gives the fallback, while text that does not start with a number gives 0 from
// atoi, which makes the loops run no rounds.
int Setting(const char* name, int fallback) {
    const char* text = std::getenv(name);
    return text ? std::atoi(text) : fallback;
}

// One connect, one echoed frame, one disconnect.
void Cycle(SocketConnection& connection, EventRecorder& recorder, FrameStepper& frames,
           GameServer& server) {
    // The recorder is kept across cycles and its counts only grow, so each wait looks for an
    // increase over these starting values. Waiting for a plain Connected would pass at once from
    // the second cycle on.
    const int connected = recorder.Count("Connected");
    const std::size_t messages = recorder.messages.size();
    connection.Connect(server.Host(), server.Port());
    ASSERT_TRUE(frames.Until(connection, [&] { return recorder.Count("Connected") > connected; }));
    connection.Send(1, connection.NextSequence(), ByteArray(64, 1));
    ASSERT_TRUE(frames.Until(connection, [&] { return recorder.messages.size() > messages; }));
    // Returns without waiting for the server to notice, so the next cycle may connect while the
    // old socket is still being closed there.
    connection.Disconnect(false);
}

// The default initializers take the measurements, so declaring a Counts is the act of measuring.
// Where the declaration stands decides what is counted, and moving it changes the test.
struct Counts {
    int threads = ThreadCount();
    int descriptors = DescriptorCount();
    long residentKiB = ResidentKiB();
};

// Resident memory is only printed for a reader to judge; the tests put limits on threads and
// descriptors alone.
void Report(const char* what, int cycles, const Counts& before, const Counts& after) {
    std::printf("%s: %d cycles: threads %d -> %d, descriptors %d -> %d, resident %ld -> %ld KiB\n",
                what, cycles, before.threads, after.threads, before.descriptors, after.descriptors,
                before.residentKiB, after.residentKiB);
}

TEST(SocketConnectionReliability, ConnectCyclesLeaveNoThreadsOrDescriptorsBehind) {
    const int cycles = Setting("ORV_NET_CYCLES", 100);
    GameServer server({.echo = true});
    {
        // Warm up: the I/O threads start once, the server's first reader.
        SocketConnection connection;
        EventRecorder recorder;
        recorder.Attach(connection);
        FrameStepper frames;
        Cycle(connection, recorder, frames, server);
    }
    // The server shares this process, so its side of the warm-up connection should be closed
    // before anything is counted.
    server.WaitForPeerClose();

    // One object, connected again and again.
    {
        SocketConnection connection;
        EventRecorder recorder;
        recorder.Attach(connection);
        FrameStepper frames;
        // One cycle runs before the snapshot so that whatever this object keeps between connects
        // is already in the baseline.
        Cycle(connection, recorder, frames, server);
        const Counts before;
        // An ASSERT inside Cycle only leaves Cycle, so the loop has to check for the failure
        // itself; otherwise each remaining round could wait out its full bound.
        for (int i = 0; i < cycles && !HasFatalFailure(); ++i) {
            Cycle(connection, recorder, frames, server);
        }
        // Server sockets count as descriptors of this process too, so measuring waits until the
        // last of them is closed.
        ASSERT_TRUE(frames.Until(connection, [&] { return server.OpenConnectionCount() == 0; }));
        const Counts after;
        Report("one object", cycles, before, after);
        EXPECT_LE(after.threads, before.threads);
        EXPECT_LE(after.descriptors, before.descriptors);
        // Once at most; a reconnect may clear it from the incoming queue.
        EXPECT_LE(recorder.Count("Disconnected"), 1);
        EXPECT_TRUE(connection.IsClosed());
    }

    // A fresh object each time.
    const Counts before;
    // The server's count is a running total. With the default of 100 cycles it stands at 102 here,
    // from 1 warm-up and 101 on the single object, and the wait below is for 202.
    const int serverConnections = server.ConnectionCount();
    for (int i = 0; i < cycles && !HasFatalFailure(); ++i) {
        SocketConnection connection;
        EventRecorder recorder;
        recorder.Attach(connection);
        FrameStepper frames;
        Cycle(connection, recorder, frames, server);
    }
    EXPECT_TRUE(server.WaitForConnections(serverConnections + cycles));
    // Never connected; it is here because the stepper needs a connection to step while it polls
    // the server.
    SocketConnection last;
    FrameStepper frames;
    ASSERT_TRUE(frames.Until(last, [&] { return server.OpenConnectionCount() == 0; }));
    const Counts after;
    Report("fresh objects", cycles, before, after);
    EXPECT_LE(after.threads, before.threads + 1) << "a server reader not joined yet";
    EXPECT_LE(after.descriptors, before.descriptors);
}

TEST(SocketConnectionReliability, ManyFramesEachWayArriveIntactAndInOrder) {
    const int count = Setting("ORV_NET_FRAMES", 20000);
    GameServer server({.echo = true});
    SocketConnection connection;
    EventRecorder recorder;
    recorder.Attach(connection);
    FrameStepper frames;
    connection.Connect(server.Host(), server.Port());
    ASSERT_TRUE(frames.Until(connection, [&] { return recorder.Has("Connected"); }));

    std::mt19937 random(7);
    std::vector<ByteArray> bodies(count);
    for (int i = 0; i < count; ++i) {
        // Bodies run from 0 to 1499 bytes and are all built before the clock starts, so generating
        // them is not part of the printed time.
        bodies[i].resize(random() % 1500);
        for (auto& b : bodies[i]) {
            b = static_cast<std::uint8_t>(random());
        }
    }
    int nextToCheck = 0;
    bool ordered = true;
    // Replaces the recorder's handler once connected, so bodies are compared on arrival instead of
    // being stored again. Frame 0 must return with f 1 and b 0. The id is the index cut to 16
    // bits, so in a run scaled past 65536 frames, index 70000 carries id 4464.
    connection.OnSocketMessage = [&](SocketConnection*, std::uint16_t id, std::uint32_t f,
                                     std::uint32_t b, const ByteArray& message) {
        // The counter moves even for a frame too many; the test i < count must come before
        // bodies[i] so that such a frame clears the flag rather than reading past the end.
        const int i = nextToCheck++;
        ordered = ordered && i < count && f == static_cast<std::uint32_t>(i + 1) &&
                  b == static_cast<std::uint32_t>(i) && id == static_cast<std::uint16_t>(i) &&
                  message == bodies[i];
    };
    auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < count; ++i) {
        connection.Send(static_cast<std::uint16_t>(i), connection.NextSequence(), bodies[i]);
        // An occasional frame during the burst handles echoes that are already in, so that they
        // don't all wait until the sending is done.
        if (i % 1000 == 0) {
            frames.Step(connection);
        }
    }
    ASSERT_TRUE(frames.Until(
        connection, [&] { return nextToCheck >= count; }, std::chrono::seconds(60)));
    auto seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("%d frames each way in %.2f s\n", count, seconds);
    EXPECT_TRUE(ordered);
    // The wait stops at count or more, so this equality is what catches extra frames.
    EXPECT_EQ(nextToCheck, count);
    // Fatal on purpose, since the loop below indexes the received frames up to count.
    ASSERT_EQ(server.ReceivedCount(), static_cast<std::size_t>(count));
    auto received = server.Received();
    for (int i = 0; i < count; ++i) {
        ASSERT_EQ(received[i].SequenceIDf, static_cast<std::uint32_t>(i + 1));
        ASSERT_EQ(received[i].Data, bodies[i]) << i;
    }
}

}  // namespace
}  // namespace orv::test
