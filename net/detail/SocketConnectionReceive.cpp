// Reads: the completion of each read feeds the frame decoder and issues the
// next read. Only one read is outstanding at a time, and decoderMutex keeps a
// late completion of a replaced stream away from the decoder of the new one.

#include "engine/Console.h"
#include "engine/Format.h"
#include "net/detail/SocketConnectionState.h"

namespace orv {

using engine::Console;

namespace {

constexpr std::size_t kReadBufferSize = 64 * 1024;

}  // namespace

void SocketConnection::State::IssueRead(const std::shared_ptr<engine::NetworkStream>& from,
                                        bool afterStep) {
    if (!from || !from->CanRead()) {
        Console::Log(afterStep ? "ReadNextState:OnClosed" : "HandleDataReceived:OnClosed_1");
        OnClosed();
        return;
    }
    if (readBuffer.empty()) {
        readBuffer.resize(kReadBufferSize);
    }
    // A large body is read straight into the message, saving a copy.
    std::span<std::uint8_t> target = decoder.DirectTarget(readBuffer.size());
    const bool direct = !target.empty();
    if (!direct) {
        target = readBuffer;
    }
    auto self = shared_from_this();
    engine::NetError error =
        from->BeginRead(target.data(), target.size(),
                        [self, from, direct](const engine::NetError& readError, std::size_t bytes) {
                            self->OnReadComplete(from, readError, bytes, direct);
                        });
    if (error) {
        RaiseError(error.IsSocketError() ? error.SocketErrorText() : error.Message);
        OnClosed();
    }
}

void SocketConnection::State::OnReadComplete(const std::shared_ptr<engine::NetworkStream>& from,
                                             const engine::NetError& error, std::size_t bytes,
                                             bool direct) {
    std::lock_guard decoding(decoderMutex);
    auto current = Stream();
    if (!current) {
        Console::Log("HandleDataReceived:OnClosed_0");
        OnClosed();
        return;
    }
    if (current != from) {
        // A read of a stream that a new connect has replaced.
        return;
    }
    if (error) {
        Console::Log((error.IsSocketError() ? "HandleDataReceived:SocketException-"
                                            : "HandleDataReceived:Exception-") +
                     error.Message);
        Console::Log("HandleDataReceived:OnClosed_0");
        OnClosed();
        return;
    }
    if (bytes == 0) {
        Console::Log("HandleDataReceived:OnClosed_0");
        OnClosed();
        return;
    }
    lastReceiveTime = currTime.load();

    decoder.MaxFrameSize = maxMessageSize;
    decoder.Bodies = &bodies;
    bool stepped = false;
    const FrameDecoder::Sink sink = [this](NSMessage&& message) {
        decoded.emplace_back(NSEventType::Message, message.Type, message.SequenceIDf,
                             message.SequenceIDb, std::move(message.Data), "");
    };
    FrameDecoder::Result result = direct ? decoder.CommitDirect(bytes, sink, stepped)
                                         : decoder.Feed(readBuffer.data(), bytes, sink, stepped);
    RaiseEvents(decoded);
    if (result == FrameDecoder::Result::TooLarge) {
        RaiseError(Format(
            "Incoming frame of {0} bytes exceeds the limit of {1} bytes; closing the connection",
            decoder.RefusedSize(), decoder.MaxFrameSize));
        decoder.Restart();
        Disconnect(false);
        OnClosed();
        return;
    }
    IssueRead(current, stepped);
}

}  // namespace orv
