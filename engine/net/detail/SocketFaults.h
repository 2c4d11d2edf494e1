#pragma once
// The fault layer of one socket (NetFaults). Reads go from the socket into
// the layer's own buffer and are handed on later, in pieces, through a
// timer on the I/O thread (which never sleeps for them); writes go out in
// pieces, late, capped or not at all, waiting on the send thread in a way
// that a close interrupts. Everything here is guarded by the socket core's
// mutex, and the timer is used under it as the socket is.
// Includes asio: for the socket layer's .cpp files only.

#include <chrono>
#include <cstdint>
#include <random>
#include <vector>

#include "engine/net/NetFaults.h"
#include "engine/net/NetworkStream.h"
#include "engine/net/detail/SocketCore.h"

namespace orv::engine::detail {

struct SocketFaults {
    using Clock = std::chrono::steady_clock;

    explicit SocketFaults(const NetFaults& faults) : settings(faults), random(faults.Seed) {}

    NetFaults settings;
    std::mt19937 random;
    asio::steady_timer timer{IoContext()};

    // Incoming: read from the socket and not yet handed on.
    std::vector<std::uint8_t> incoming;
    std::vector<std::uint8_t> received;
    std::size_t handed = 0;
    // The socket's end (end of stream or an error), handed on after the data.
    bool ended = false;
    NetError endError;
    Clock::time_point arrivalDue{};
    Clock::time_point inFree{};
    std::int64_t bytesIn = 0;
    bool inStalled = false;
    Clock::time_point inStallUntil{};

    // Outgoing.
    std::int64_t bytesOut = 0;
    Clock::time_point outFree{};
    bool outStalled = false;
    Clock::time_point outStallUntil{};

    // Latency plus a jitter draw.
    Clock::duration Delay();
    // The time `bytes` take at the bandwidth cap.
    Clock::duration Transmission(std::size_t bytes) const;
};

// Called with core.mutex held; the read completes on an I/O thread.
NetError FaultyBeginRead(const std::shared_ptr<SocketCore>& core, std::uint8_t* buffer,
                         std::size_t size, NetworkStream::ReadCallback callback);

// The stream's write through the layer, with the stream's time-out
// (timeoutMs, 0 or less for none, and its deadline). Called without the lock.
NetError FaultyWrite(SocketCore& core, int fd, const std::uint8_t* data, std::size_t size,
                     std::size_t& written, int timeoutMs,
                     std::chrono::steady_clock::time_point deadline);

// The plain write loop (NetworkStream.cpp), which the layer writes each
// piece with.
NetError PlainWrite(SocketCore& core, int fd, const std::uint8_t* data, std::size_t size,
                    std::size_t& written, int timeoutMs,
                    std::chrono::steady_clock::time_point deadline);

}  // namespace orv::engine::detail
