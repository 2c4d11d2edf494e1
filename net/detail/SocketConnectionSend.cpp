// The send thread: writes the frame at the head of the send queue, one at a
// time, synchronously under the write time-out.

#include <chrono>

#include "core/log/OrvLog.h"
#include "engine/Console.h"
#include "net/detail/SocketConnectionState.h"

namespace orv {

using engine::Console;

namespace {

constexpr const char* kWriteStack = "   at SocketConnection.WriteMessage (send thread)";

}  // namespace

void SocketConnection::State::RunSendThread() {
    while (!isDisposed) {
        if (ClientConnected() && !pauseSending) {
            Frame head;
            {
                std::lock_guard lock(sendMutex);
                if (!sendQueue.empty()) {
                    head = sendQueue.front();
                }
            }
            // After a failed attempt, wait for a signal rather than retrying
            // the same frame in a busy loop.
            if (head && WriteFrame(head)) {
                continue;
            }
        }
        sendEvent.WaitOne(std::chrono::seconds(1));
    }
}

bool SocketConnection::State::WriteFrame(const Frame& frame) {
    auto currentClient = Client();
    auto currentStream = Stream();
    if (!currentClient || !currentClient->Connected() || !currentStream) {
        Console::LogError("[Backend]: error Send on a closed stream");
        return false;
    }
    const std::size_t size = encoder.Encode(*frame);
    std::size_t offset = 0;
    {
        std::lock_guard lock(sendMutex);
        if (partialFrame == frame) {
            offset = partialOffset;
        }
    }
    if (!currentStream->CanWrite()) {
        return false;
    }
    std::size_t written = 0;
    engine::NetError error =
        currentStream->Write(encoder.Buffer() + offset, size - offset, written);
    if (!error) {
        {
            std::lock_guard lock(sendMutex);
            // Only the frame just written leaves the queue: a cancel during
            // the write may already have removed it.
            if (!sendQueue.empty() && sendQueue.front() == frame) {
                sendQueue.pop_front();
            }
            if (partialFrame == frame) {
                partialFrame.reset();
                partialOffset = 0;
            }
        }
        lastSendTime = currTime.load();
        return true;
    }
    if (written > 0) {
        std::lock_guard lock(sendMutex);
        partialFrame = frame;
        partialOffset = offset + written;
    }
    std::string text = error.Message + "\n" + kWriteStack;
    if (error.Kind == engine::NetErrorKind::Io) {
        OrvLog::Info("SocketConnection", text);
        pauseSending = true;
        RaiseEvent(NSEvent(NSEventType::SendTimedout, ""));
    } else {
        RaiseError(std::move(text));
    }
    return false;
}

}  // namespace orv
