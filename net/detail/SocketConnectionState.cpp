#include "net/detail/SocketConnectionState.h"

#include <chrono>

#include "engine/Console.h"

namespace orv {

using engine::Console;

std::shared_ptr<engine::TcpClient> SocketConnection::State::Client() const {
    std::lock_guard lock(handleMutex);
    return client;
}

std::shared_ptr<engine::NetworkStream> SocketConnection::State::Stream() const {
    std::lock_guard lock(handleMutex);
    return stream;
}

bool SocketConnection::State::ClientConnected() const {
    auto current = Client();
    return current && current->Connected();
}

void SocketConnection::State::RaiseEvent(NSEvent event) {
    msgQueue.Enqueue(std::move(event));
    msgEvent.Set();
}

void SocketConnection::State::RaiseEvents(std::vector<NSEvent>& events) {
    if (events.empty()) {
        return;
    }
    msgQueue.EnqueueAll(events);
    msgEvent.Set();
}

void SocketConnection::State::OnClosed() {
    // The test and the set are one exchange, so Disconnected is raised once
    // in the object's life whichever thread closes first.
    if (!isClosed.exchange(true)) {
        RaiseEvent(NSEvent(NSEventType::Disconnected, ""));
    }
}

void SocketConnection::State::Disconnect(bool force) {
    std::shared_ptr<engine::NetworkStream> oldStream;
    std::shared_ptr<engine::TcpClient> oldClient;
    {
        std::lock_guard lock(handleMutex);
        oldStream = std::move(stream);
        oldClient = std::move(client);
        stream.reset();
        client.reset();
    }
    if (oldStream) {
        Console::Log("[SockentConnection] stream dispose");
        oldStream->Dispose();
    }
    if (oldClient) {
        Console::Log("[SockentConnection] _client dispose");
        oldClient->Close();
    }
    if (force) {
        OnClosed();
    }
}

void SocketConnection::State::RunProcessThread() {
    std::vector<NSEvent> events;
    for (;;) {
        // Everything raised so far moves at once, in order, so a burst of
        // events costs one pass of each lock.
        msgQueue.TakeAll(events);
        if (!events.empty()) {
            std::lock_guard lock(deliveryMutex);
            // The main thread takes the whole queue each frame, so it is
            // usually empty: the batch moves as one swap.
            if (queue.empty()) {
                queue.swap(events);
            } else {
                for (auto& event : events) {
                    queue.push_back(std::move(event));
                }
                events.clear();
            }
            deliveryPending = true;
            continue;
        }
        if (isDisposed) {
            return;
        }
        msgEvent.WaitOne(std::chrono::seconds(1));
    }
}

}  // namespace orv
