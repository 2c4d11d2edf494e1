#pragma once
// The part of a SocketConnection that its threads share. Held by shared
// ownership: the component, its threads and every pending I/O completion
// keep it alive, so a completion that runs late finds valid state.

#include <atomic>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/net/AsyncResult.h"
#include "engine/net/AutoResetEvent.h"
#include "engine/net/NetworkStream.h"
#include "engine/net/TcpClient.h"
#include "net/FrameDecoder.h"
#include "net/FrameEncoder.h"
#include "net/LockedQueue.h"
#include "net/NSEvent.h"
#include "net/NSSendData.h"
#include "net/SocketConnection.h"

namespace orv {

struct SocketConnection::State : std::enable_shared_from_this<SocketConnection::State> {
    using Frame = std::shared_ptr<const NSSendData>;

    // The client and stream handles, replaced and dropped under their lock;
    // users take a copy and work on it outside the lock.
    mutable std::mutex handleMutex;
    std::shared_ptr<engine::TcpClient> client;
    std::shared_ptr<engine::NetworkStream> stream;

    engine::AutoResetEvent sendEvent;
    engine::AutoResetEvent msgEvent;

    // Incoming events, raised on any thread.
    LockedQueue<NSEvent> msgQueue;
    // Outgoing frames. partialFrame/partialOffset: the head frame when a
    // failed write left part of it on the wire.
    std::mutex sendMutex;
    std::deque<Frame> sendQueue;
    Frame partialFrame;
    std::size_t partialOffset = 0;
    // Delivery queue, drained by the main thread.
    std::mutex deliveryMutex;
    std::vector<NSEvent> queue;
    // The batch being delivered; main thread only (kept for its capacity).
    std::vector<NSEvent> delivering;
    // Set by the process thread when it appends: a frame with nothing to
    // deliver skips the lock, so a fast frame loop does not slow the
    // process thread down.
    std::atomic<bool> deliveryPending{false};

    FrameEncoder encoder;  // send thread only
    // Held by the read completion and by the connect completion that
    // installs a new stream.
    std::mutex decoderMutex;
    FrameDecoder decoder;
    // Delivered bodies, back to the decoder.
    BodyPool bodies;
    // Messages decoded from one read, raised together.
    std::vector<NSEvent> decoded;
    std::vector<std::uint8_t> readBuffer;

    std::atomic<bool> pauseSending{false};
    std::atomic<bool> isDisposed{false};
    std::atomic<bool> isClosed{false};
    std::atomic<int> sendTimeOut{0};
    std::atomic<std::uint32_t> maxMessageSize{FrameDecoder::DefaultMaxFrameSize};
    std::atomic<float> currTime{-1.0f};
    std::atomic<float> lastSendTime{-1.0f};
    std::atomic<float> lastReceiveTime{-1.0f};
    // Bumped by every Connect, so an older connect thread that is still
    // running gives up instead of installing its client.
    std::atomic<std::uint64_t> connectGeneration{0};

    std::shared_ptr<engine::TcpClient> Client() const;
    std::shared_ptr<engine::NetworkStream> Stream() const;
    bool ClientConnected() const;

    // Any thread.
    void RaiseEvent(NSEvent event);
    // Raises several in order with one signal.
    void RaiseEvents(std::vector<NSEvent>& events);
    void RaiseError(std::string text) { RaiseEvent(NSEvent(NSEventType::Error, std::move(text))); }
    void OnClosed();
    void Disconnect(bool force);

    // Connect thread and connect completion.
    void RunConnect(std::string host, std::uint16_t port, int timeoutSeconds,
                    std::uint64_t generation, engine::NetFaults faults);
    void ConnectCallback(const std::shared_ptr<engine::TcpClient>& client,
                         const std::shared_ptr<engine::AsyncResult>& result);
    void ReportFailure(const engine::NetError& error);

    // Reads.
    void IssueRead(const std::shared_ptr<engine::NetworkStream>& stream, bool afterStep);
    void OnReadComplete(const std::shared_ptr<engine::NetworkStream>& stream,
                        const engine::NetError& error, std::size_t bytes, bool direct);

    // Send and process threads.
    void RunSendThread();
    // True when the head frame went out.
    bool WriteFrame(const Frame& frame);
    void RunProcessThread();
};

}  // namespace orv
