/*
 * Main-thread side of the connection: a public call changes the State shared with the worker
 * threads, then signals the event that the thread concerned waits on. Connect starts the send and
 * process threads once and adds a connect worker per call. Send fills the queue that the send
 * thread drains. In the other direction, Update takes the batch the process thread has gathered
 * and runs the handlers on it. Disposal raises isDisposed before it wakes anyone, because the
 * thread loops test that flag after each wait.
 */
#include "net/SocketConnection.h"

#include <exception>

#include "core/log/OrvLog.h"
#include "engine/Console.h"
#include "engine/Format.h"
#include "engine/ScriptMade.h"
#include "engine/Time.h"
#include "engine/net/TcpClient.h"
#include "engine/scene/SceneObject.h"
#include "net/detail/SocketConnectionState.h"

namespace orv {

using engine::Console;

SocketConnection* SocketConnection::Create() {
    engine::SceneObject* holder = engine::SceneObject::Create("SocketConnection");
    // Told as a connection, not as a script-made object.
    engine::ScriptMade::KeptByFramework(*holder);
    return holder->AddComponent<SocketConnection>();
}

SocketConnection::SocketConnection() : _state(std::make_shared<State>()) {
    _live.insert(this);
}

SocketConnection::~SocketConnection() {
    _live.erase(this);
    StopThreads();
}

// Ends and joins the threads; only the destructor comes here, as Dispose merely signals them.
// Without the two Set calls, a waiting send or process thread would notice the flag only when its
// one-second wait ran out.
void SocketConnection::StopThreads() {
    _state->isDisposed = true;
    _state->sendEvent.Set();
    // Closing the client also ends the wait of a connect worker, so the join below need not sit
    // out the whole connection time-out.
    _state->Disconnect(false);
    _state->msgEvent.Set();
    // Not joinable when Connect was never called: the thread members are then still empty, and
    // joining them would throw.
    if (_sendThread.joinable()) {
        _sendThread.join();
    }
    if (_processThread.joinable()) {
        _processThread.join();
    }
    for (auto& worker : _connectThreads) {
        worker.thread.join();
    }
    _connectThreads.clear();
}

void SocketConnection::Connect(const std::string& host, std::uint16_t port) {
    if (_state->isDisposed) {
        throw ObjectDisposedError("SockentConnection");
    }
    // Runs on the first call only, so time-outs set before it are replaced by these values, while
    // those set afterwards stay in force for later calls.
    if (!_isInitialize) {
        _isInitialize = true;
        _connectionTimeout = 10;
        SetSendTimeout(15000);
        _state->lastSendTime = -1.0f;
        _state->lastReceiveTime = -1.0f;
        // The threads capture the State and not this, so they never reach the component itself.
        _sendThread = std::thread([state = _state] { state->RunSendThread(); });
        _processThread = std::thread([state = _state] { state->RunProcessThread(); });
    }
    _host = host;
    _port = port;

    // Reaps the workers of earlier calls so the list doesn't grow with each reconnect. Since done
    // is set as a worker's last act, the join returns almost at once; one still running is left
    // alone rather than holding up the main thread.
    std::erase_if(_connectThreads, [](ConnectWorker& worker) {
        if (!*worker.done) {
            return false;
        }
        worker.thread.join();
        return true;
    });
    // Marks older attempts as superseded. If this call draws 5 and a later one draws 6 while the
    // first is still resolving its host, the worker holding 5 finds the mismatch in RunConnect and
    // closes its own client.
    const std::uint64_t generation = ++_state->connectGeneration;
    auto done = std::make_shared<std::atomic<bool>>(false);
    // Host, port, time-out and faults are copied into the worker, so changing them on the main
    // thread affects the next Connect, not this one.
    _connectThreads.push_back(
        {std::thread([state = _state, host, port, timeout = _connectionTimeout, generation, done,
                      faults = Faults()] {
             state->RunConnect(host, port, timeout, generation, faults);
             *done = true;
         }),
         done});
    Console::Log(Format("[SockentConnection] GameConnect: {0}:{1}, GameConnect: connection created",
                        host, port));
}

std::uint32_t SocketConnection::NextSequence() {
    return _sendSequencef.Next();
}

void SocketConnection::Send(std::uint16_t type, std::uint32_t sequenceIDf, ByteArray data) {
    Send(type, sequenceIDf, std::make_shared<const ByteArray>(std::move(data)));
}

// The body is shared with the frame, not copied: a caller that kept a mutable reference must leave
// the bytes alone until the frame has been written.
void SocketConnection::Send(std::uint16_t type, std::uint32_t sequenceIDf,
                            std::shared_ptr<const ByteArray> data) {
    if (_state->isDisposed || !_state->ClientConnected()) {
        Console::LogError("[Backend] error: send on a closed socket");
        return;
    }
    auto frame = std::make_shared<const NSSendData>(type, sequenceIDf, std::move(data));
    {
        std::lock_guard lock(_state->sendMutex);
        _state->sendQueue.push_back(std::move(frame));
    }
    // Signalled after the lock is released, so the woken send thread doesn't run straight into a
    // held sendMutex.
    _state->sendEvent.Set();
}

void SocketConnection::CancelCurrentSend() {
    if (_state->isDisposed || !_state->ClientConnected()) {
        return;
    }
    bool partlyWritten = false;
    {
        std::lock_guard lock(_state->sendMutex);
        if (!_state->sendQueue.empty()) {
            // Compares pointers, not contents: partialFrame marks the very frame whose write
            // stopped midway. If 3000 of its 8000 bytes went out, the server still expects 5000
            // more and would take the next frame's header for body bytes.
            partlyWritten = _state->partialFrame == _state->sendQueue.front();
            _state->sendQueue.pop_front();
        }
        if (partlyWritten) {
            _state->partialFrame.reset();
            _state->partialOffset = 0;
        }
    }
    _state->pauseSending = false;
    _state->sendEvent.Set();
    if (partlyWritten) {
        // Raised ahead of Disconnect(true), so the handlers learn the reason before they see
        // Disconnected.
        _state->RaiseError(
            "CancelCurrentSend: the cancelled frame was partly written; closing the connection");
        _state->Disconnect(true);
    }
}

void SocketConnection::ResumeSend() {
    if (_state->isDisposed || !_state->ClientConnected()) {
        return;
    }
    // Cleared before the signal: the send thread tests the flag when it wakes, and if it still
    // read true it would go back to waiting.
    _state->pauseSending = false;
    _state->sendEvent.Set();
}

void SocketConnection::Disconnect(bool force) {
    _state->Disconnect(force);
}

void SocketConnection::DisposeAll() {
    // Dispose leaves the set: walk a copy.
    const std::vector<SocketConnection*> live(_live.begin(), _live.end());
    for (SocketConnection* connection : live) {
        connection->Dispose();
    }
}

void SocketConnection::Dispose() {
    // The exchange lets the body run once. Destroying the scene object leads back here through
    // OnDestroy, and that second call returns at once. No thread is joined, so a handler may call
    // this without blocking.
    if (_state->isDisposed.exchange(true)) {
        return;
    }
    _live.erase(this);
    _state->sendEvent.Set();
    _state->Disconnect(false);
    _state->msgEvent.Set();
    engine::SceneObject* owner = GetSceneObject();
    if (owner && !owner->Destroyed()) {
        engine::Object::Destroy(owner);
    }
}

void SocketConnection::Update() {
    ProcessEvents(engine::Time::time);
}

void SocketConnection::OnDestroy() {
    Dispose();
}

void SocketConnection::ProcessEvents(float frameTime) {
    // The flag is cleared before the queue is taken. An event queued in between sets it again,
    // which costs at most an empty pass next frame; clearing it after the swap could leave that
    // event undelivered.
    if (_state->deliveryPending.exchange(false)) {
        // Kept alive by a local: a handler may dispose of this connection.
        auto state = _state;
        // The batch is taken under the lock and delivered outside it: the
        // process thread goes on queueing while the handlers run. The
        // vectors go round between the threads, so none allocates per event.
        std::vector<NSEvent> batch = std::move(state->delivering);
        batch.clear();
        {
            std::lock_guard lock(state->deliveryMutex);
            batch.swap(state->queue);
        }
        // Taken once for the batch: a client that is replaced or dropped
        // meanwhile is closed, so it reads as not connected from then on.
        const std::shared_ptr<engine::TcpClient> client = state->Client();
        for (NSEvent& event : batch) {
            // Tested for each event, since a handler earlier in the batch may have disposed the
            // connection; the rest of the batch is then dropped.
            if (state->isDisposed) {
                break;
            }
            // A handler that throws costs only its own event; the rest of the batch is still
            // delivered.
            try {
                DeliverEvent(event, client.get());
            } catch (const std::exception& error) {
                OrvLog::Error("SocketConnection", error.what());
            } catch (...) {
                OrvLog::Error("SocketConnection", "unknown exception in a handler");
            }
        }
        // Message bodies return to the pool once the batch is done, so a handler that needs the
        // bytes later must copy them during the call.
        state->bodies.GiveBack(batch,
                               [](NSEvent& event) -> BodyPool::Body& { return event.Message; });
        batch.clear();
        state->delivering = std::move(batch);
    }
    // Updated even when there were no events. The socket threads stamp sends and reads from this
    // copy because they must not touch engine time.
    _state->currTime = frameTime;
}

// Only Message depends on the client: messages still queued when the connection closes are
// skipped, while Error and Disconnected from the same batch reach their handlers.
void SocketConnection::DeliverEvent(const NSEvent& event, const engine::TcpClient* client) {
    switch (event.Type) {
        case NSEventType::ConnectTimedout:
            Console::Log("[SockentConnection] ProcessEvent: Connection Timedout");
            if (OnConnectTimedout) {
                OnConnectTimedout(this);
            }
            break;
        case NSEventType::SendTimedout:
            Console::Log("[SockentConnection] ProcessEvent: Sending Timedout");
            if (OnSendTimedout) {
                OnSendTimedout(this);
            }
            break;
        case NSEventType::Connected:
            Console::Log("[SockentConnection] ProcessEvent: Connection to GameServer");
            if (OnSocketConnected) {
                OnSocketConnected(this);
            }
            break;
        case NSEventType::Disconnected:
            Console::Log("[SockentConnection] ProcessEvent: Disconnected from Game");
            if (OnSocketDisconnected) {
                OnSocketDisconnected(this);
            }
            break;
        case NSEventType::Message:
            // A message that arrives after the connection dropped is stale.
            if (OnSocketMessage && client && client->Connected()) {
                OnSocketMessage(this, event.MessageID, event.SequenceIDf, event.SequenceIDb,
                                event.Message);
            }
            break;
        case NSEventType::Error:
            Console::Log("[SockentConnection] ProcessEvent: game error: " + event.ErrorText);
            if (OnSocketError) {
                OnSocketError(this, event.ErrorText);
            }
            break;
        case NSEventType::Connecting:
            break;
    }
}

int SocketConnection::SendTimeout() const {
    return _state->sendTimeOut;
}

void SocketConnection::SetSendTimeout(int milliseconds) {
    // Stored first, so a stream that is still being connected picks the value up in
    // ConnectCallback; one already open gets it directly below.
    _state->sendTimeOut = milliseconds;
    if (auto stream = _state->Stream()) {
        stream->SetWriteTimeout(milliseconds);
    }
}

std::uint32_t SocketConnection::MaxMessageSize() const {
    return _state->maxMessageSize;
}
void SocketConnection::SetMaxMessageSize(std::uint32_t bytes) {
    _state->maxMessageSize = bytes;
}

const engine::NetFaults& SocketConnection::Faults() const {
    return _faults ? *_faults : engine::NetFaults::Default();
}
void SocketConnection::SetFaults(const engine::NetFaults& faults) {
    _faults = faults;
}

bool SocketConnection::IsSocketConnected() const {
    return _state->ClientConnected();
}

bool SocketConnection::IsSocketAlive() const {
    auto client = _state->Client();
    if (!client || !client->Connected()) {
        return false;
    }
    engine::NetError error;
    int available = client->Available(error);
    // With 12 bytes waiting, Poll is skipped and the socket counts as alive. With none, a readable
    // socket means the peer has closed, and an unreadable one is merely idle.
    return !(available == 0 && client->Poll(1000, engine::SelectMode::SelectRead));
}

bool SocketConnection::IsClosed() const {
    // Set by the first reported close, which a plain Disconnect(false) is not. For the state of
    // the current connection use IsSocketConnected.
    return _state->isClosed;
}
bool SocketConnection::IsDisposed() const {
    return _state->isDisposed;
}
float SocketConnection::LastSendTime() const {
    return _state->lastSendTime;
}
float SocketConnection::LastReceiveTime() const {
    return _state->lastReceiveTime;
}

}  // namespace orv
