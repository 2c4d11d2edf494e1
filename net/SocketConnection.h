#pragma once
// One TCP connection to the game server for the scripts: a component on a
// scene object of its own (Create).
//
// Threads: every public operation is called on the main thread, and the
// handlers run there, during the per-frame update that delivers the events
// queued since the last frame. Besides the main thread each object has a send
// thread and a process thread (started by the first Connect, ended by
// Dispose), a short-lived connect thread per Connect, and its reads and
// connect completion run on the socket layer's I/O threads. Those threads
// meet the main thread only through three locked queues (incoming events,
// outgoing frames, delivery) and two auto-reset events; they never touch
// scripts or engine objects.
//
// Outgoing frames are written one at a time by the send thread under the
// write time-out. A failed write raises SendTimedout and pauses sending with
// the frame kept at the head of the queue: ResumeSend continues it (only the
// bytes that did not go out are written, so the stream stays framed),
// CancelCurrentSend drops it. No handler runs after Dispose.

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <unordered_set>
#include <vector>

#include "engine/net/NetFaults.h"
#include "engine/scene/Behaviour.h"
#include "net/NSEvent.h"
#include "net/NSSendData.h"
#include "net/SequenceCounter.h"

namespace orv {

namespace engine {
class TcpClient;
}

// Connect on a disposed connection.
class ObjectDisposedError : public std::logic_error {
public:
    explicit ObjectDisposedError(const std::string& objectName)
        : std::logic_error("Cannot access a disposed object.\nObject name: '" + objectName + "'.") {
    }
};

class SocketConnection : public engine::Behaviour {
    ORV_TYPE(SocketConnection, engine::Behaviour)
public:
    using ByteArray = std::vector<std::uint8_t>;

    using SocketConnected = std::function<void(SocketConnection* sc)>;
    using SendTimedout = std::function<void(SocketConnection* sc)>;
    using ConnectTimedout = std::function<void(SocketConnection* sc)>;
    using SocketDisconnected = std::function<void(SocketConnection* sc)>;
    using SocketError = std::function<void(SocketConnection* sc, const std::string& errorText)>;
    using SocketMessage =
        std::function<void(SocketConnection* sc, std::uint16_t messageID, std::uint32_t sequenceIDf,
                           std::uint32_t sequenceIDb, const ByteArray& message)>;

    static constexpr int ReceiveBufferSize = 20480;
    static constexpr int SendBufferSize = 8192;

    // A new scene object named "SocketConnection" with a connection
    // component, returned; each call gives an independent connection. Needs
    // a running player.
    static SocketConnection* Create();

    SocketConnection();
    // Disposes and waits for the object's threads to end.
    ~SocketConnection() override;
    SocketConnection(const SocketConnection&) = delete;
    SocketConnection& operator=(const SocketConnection&) = delete;

    // Resolves and connects on a new connect thread; the outcome arrives as
    // Connected, ConnectTimedout or Error. The first call sets
    // ConnectionTimeout to 10 s and SendTimeout to 15000 ms. Throws
    // ObjectDisposedError after Dispose.
    void Connect(const std::string& host, std::uint16_t port);
    // 1, 2, 3, ... wrapping past 4294967295; never 0. Never reset.
    std::uint32_t NextSequence();
    // Queues one frame; dropped with a console error unless connected.
    void Send(std::uint16_t type, std::uint32_t sequenceIDf, std::shared_ptr<const ByteArray> data);
    void Send(std::uint16_t type, std::uint32_t sequenceIDf, ByteArray data);
    // Drops the frame at the head of the send queue and resumes sending. A
    // frame that was partly written cannot be taken back: the connection is
    // then closed with an Error, since the server could not find the next
    // frame.
    void CancelCurrentSend();
    // Resumes sending with the frame at the head of the queue.
    void ResumeSend();
    // Closes the stream and the client; with force also reports Disconnected
    // (once per object). Queued frames and events are kept.
    void Disconnect(bool force);
    // Ends the object for good: threads stop, no handler runs any more, and
    // the connection's scene object is destroyed (at the end of the frame).
    // Destroying the scene object disposes the connection too.
    void Dispose();

    // The per-frame step (Update calls it with the frame's scaled game
    // time): delivers the queued events in order, then keeps the time that
    // stamps sends and receives.
    void ProcessEvents(float frameTime);

    // Properties.
    const std::string& Host() const { return _host; }
    void SetHost(std::string host) { _host = std::move(host); }
    std::uint16_t Port() const { return _port; }
    void SetPort(std::uint16_t port) { _port = port; }
    int SendTimeout() const;
    // Applies to the current stream at once.
    void SetSendTimeout(int milliseconds);
    int ConnectionTimeout() const { return _connectionTimeout; }
    void SetConnectionTimeout(int seconds) { _connectionTimeout = seconds; }
    // Largest body accepted from the server; a larger frame raises Error and
    // closes the connection before anything is allocated.
    std::uint32_t MaxMessageSize() const;
    void SetMaxMessageSize(std::uint32_t bytes);
    // The network faults this connection runs through from its next
    // Connect on (development builds): its own once set, the class-wide
    // default (NetFaults::Default) until then.
    const engine::NetFaults& Faults() const;
    void SetFaults(const engine::NetFaults& faults);
    bool IsSocketConnected() const;
    // Connected, and not readable-with-nothing-to-read (a closed peer).
    bool IsSocketAlive() const;
    bool IsClosed() const;
    bool IsDisposed() const;
    float LastSendTime() const;
    float LastReceiveTime() const;

    // Every connection made and not yet disposed (leak report). Main thread.
    static const std::unordered_set<SocketConnection*>& Live() { return _live; }
    // Disposes every live connection: a restart ends the connections of the
    // scripts it tears down, whose handlers could never run again. Main
    // thread.
    static void DisposeAll();

    SocketConnected OnSocketConnected;
    SendTimedout OnSendTimedout;
    ConnectTimedout OnConnectTimedout;
    SocketDisconnected OnSocketDisconnected;
    SocketError OnSocketError;
    SocketMessage OnSocketMessage;

    // What the threads share; defined in the .cpp files.
    struct State;

protected:
    void Update() override;
    void OnDestroy() override;

private:
    // `client`: the connection's client when the batch was taken.
    void DeliverEvent(const NSEvent& event, const engine::TcpClient* client);
    void StopThreads();

    std::shared_ptr<State> _state;
    std::thread _sendThread;
    std::thread _processThread;
    struct ConnectWorker {
        std::thread thread;
        std::shared_ptr<std::atomic<bool>> done;
    };
    std::vector<ConnectWorker> _connectThreads;
    static inline std::unordered_set<SocketConnection*> _live;
    SequenceCounter _sendSequencef;
    bool _isInitialize = false;
    std::string _host;
    std::uint16_t _port = 0;
    int _connectionTimeout = 0;
    std::optional<engine::NetFaults> _faults;
};

}  // namespace orv
