// Resolving and connecting: the connect thread and the connect completion.

#include <chrono>

#include "engine/Console.h"
#include "engine/Format.h"
#include "engine/net/Dns.h"
#include "net/detail/SocketConnectionState.h"

namespace orv {

using engine::Console;

void SocketConnection::State::ReportFailure(const engine::NetError& error) {
    if (error.IsSocketError()) {
        RaiseError(error.SocketErrorText());
        return;
    }
    RaiseError(error.Message);
    Console::LogError("[SockentConnection] Connect: Failed to create TcpClient:\n" + error.Message);
}

void SocketConnection::State::RunConnect(std::string host, std::uint16_t port, int timeoutSeconds,
                                         std::uint64_t generation, engine::NetFaults faults) {
    // Drops the previous connection without force, so replacing it doesn't use up the object's
    // single Disconnected event.
    Disconnect(false);
    pauseSending = false;

    engine::NetError error;
    std::vector<engine::IPAddress> addresses = engine::Dns::GetHostAddresses(host, error);
    if (error) {
        ReportFailure(error);
        return;
    }
    for (const auto& address : addresses) {
        Console::Log("[SockentConnection] IPAddress: " + address.Text);
    }
    // Only the first address is tried.
    const engine::IPAddress& target = addresses.front();
    if (target.Family == engine::AddressFamily::InterNetworkV6) {
        Console::Log("[SockentConnection] Connect InterNetworkV6");
    } else {
        Console::Log("[SockentConnection] Connect InterNetwork");
    }
    auto newClient = std::make_shared<engine::TcpClient>(target.Family, error);
    if (error) {
        ReportFailure(error);
        return;
    }
    newClient->SetReceiveBufferSize(ReceiveBufferSize);
    newClient->SetFaults(faults);
    {
        // Frames left from the previous connection must not reach the new one. The partial offset
        // counts bytes sent on the old stream; kept, it would make the new stream start in the
        // middle of a frame.
        std::lock_guard lock(sendMutex);
        sendQueue.clear();
        partialFrame.reset();
        partialOffset = 0;
    }
    msgQueue.Clear();
    {
        // Testing and publishing under one lock closes the gap with disposal, which sets
        // isDisposed and then takes this mutex in Disconnect: either the flag is seen here, or
        // Disconnect finds the published client and closes it.
        std::lock_guard lock(handleMutex);
        // Disposed or superseded by a later Connect meanwhile: leave quietly.
        if (isDisposed || connectGeneration != generation) {
            newClient->Close();
            return;
        }
        client = newClient;
    }

    // The callback holds the State and this attempt's client, so both live until it has run and it
    // can tell whether it is still current.
    auto self = shared_from_this();
    auto result = newClient->BeginConnect(
        target, port,
        [self, newClient](const std::shared_ptr<engine::AsyncResult>& done) {
            self->ConnectCallback(newClient, done);
        },
        error);
    if (!result) {
        ReportFailure(error);
        return;
    }
    // Closing the client (Disconnect, Dispose, a newer Connect) completes the
    // wait at once.
    if (result->WaitOne(std::chrono::seconds(timeoutSeconds))) {
        return;
    }
    Console::Log("[SockentConnection] connectcallback: Connect Timed out, timeout:" +
                 ToText(timeoutSeconds));
    // Clears the client before the event is raised, so a completion arriving later fails the first
    // test in ConnectCallback and reports nothing.
    Disconnect(false);
    RaiseEvent(NSEvent(NSEventType::ConnectTimedout, ""));
}

void SocketConnection::State::ConnectCallback(const std::shared_ptr<engine::TcpClient>& connecting,
                                              const std::shared_ptr<engine::AsyncResult>& result) {
    if (Client() != connecting || !connecting->HasSocket()) {
        return;
    }
    engine::NetError error = connecting->EndConnect(result);
    if (error) {
        ReportFailure(error);
        return;
    }
    auto newStream = connecting->GetStream(error);
    if (!newStream) {
        ReportFailure(error);
        return;
    }
    const int timeout = sendTimeOut;
    newStream->SetWriteTimeout(timeout);
    connecting->SetSendTimeout(timeout);
    connecting->SetSendBufferSize(SendBufferSize);
    {
        // decoderMutex is taken before handleMutex, the same order as in OnReadComplete; reversing
        // it could deadlock. Holding it across the stream change and the Restart makes a late read
        // of the old stream wait, then find itself replaced.
        std::lock_guard decoding(decoderMutex);
        {
            std::lock_guard lock(handleMutex);
            // Tested again because a Disconnect or newer Connect may have changed the client since
            // the test at the top.
            if (client != connecting) {
                return;
            }
            stream = newStream;
        }
        decoder.Restart();
    }
    if (!newStream->CanRead()) {
        RaiseError("Error on BeginRead: CanRead:" + ToText(false));
        return;
    }
    // Connected goes first, so a frame the server sends at once is never
    // delivered before it.
    RaiseEvent(NSEvent(NSEventType::Connected, ""));
    // IssueRead uses the decoder and read buffer, so it needs this lock; a completion on another
    // thread waits until it is released.
    std::lock_guard decoding(decoderMutex);
    IssueRead(newStream, false);
}

}  // namespace orv
