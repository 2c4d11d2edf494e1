/*
 * Delays, splits, stalls, throttles and cuts a connection's traffic. An incoming read fills a
 * private buffer from the socket, and a timer later hands pieces of it to the caller; further
 * reads are served from that buffer until it is empty. A write cuts its data into pieces and
 * sleeps before each as the settings demand, then sends them through PlainWrite. Both directions
 * share one random generator and the core's mutex but keep their own byte counts, stall and
 * bandwidth clocks. Reads expect one outstanding at a time, because arming the timer again cancels
 * the wait before it.
 */
#include "engine/net/detail/SocketFaults.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace orv::engine::detail {

namespace {

using Clock = SocketFaults::Clock;

// The most taken from the socket in one go, whatever size the caller asked for; that size only
// limits the pieces handed on.
constexpr std::size_t kReadBufferSize = 64 * 1024;

NetError ClosedError() {
    return NetError::Disposed("Cannot access a disposed object: NetworkStream");
}

// What a peer's reset looks like to the reader and the writer.
NetError ResetError() {
    return NetError::FromErrno(NetErrorKind::Socket, ECONNRESET);
}

NetError WriteFailure(int code) {
    NetError error = NetError::FromErrno(NetErrorKind::Io, code);
    error.Message = "Unable to write data to the transport connection: " + error.Message;
    return error;
}

// The connection goes down as if the peer had reset it. Lock held.
void Cut(SocketCore& core) {
    // The socket is shut down but not closed: releasing the descriptor is left to
    // SocketCore::Close, which waits for its users. As closed stays false, later calls report a
    // reset rather than Disposed.
    asio::error_code ignored;
    core.socket.shutdown(asio::ip::tcp::socket::shutdown_both, ignored);
    core.connected = false;
}

// Picks the next piece to hand on and when; the read completes then. Lock
// held.
void ScheduleHandOn(const std::shared_ptr<SocketCore>& core, std::uint8_t* buffer, std::size_t size,
                    NetworkStream::ReadCallback callback) {
    SocketFaults& f = *core->faults;
    const NetFaults& s = f.settings;
    const Clock::time_point now = Clock::now();
    Clock::time_point due = std::max(now, f.arrivalDue);
    std::size_t piece = 0;
    // The byte count stays at the limit after a cut, so each later read ends in the same reset.
    bool cut = s.DropAfterBytes > 0 && f.bytesIn >= s.DropAfterBytes;
    const std::size_t left = f.received.size() - f.handed;
    if (!cut && left > 0) {
        piece = std::min(left, size);
        if (s.SplitMaxBytes > 0) {
            // With SplitMaxBytes at 10 the remainder is 0..9 and the piece 1..10 bytes, never 0,
            // which would read as the end of the stream.
            piece = std::min<std::size_t>(piece, 1 + f.random() % s.SplitMaxBytes);
        }
        if (s.DropAfterBytes > 0) {
            // Stops exactly at the limit: with DropAfterBytes at 100 and 90 bytes in, at most 10
            // are handed on, and the next read is cut.
            piece = std::min<std::size_t>(piece, s.DropAfterBytes - f.bytesIn);
        }
        // The flag makes the stall happen once. With StallAfterBytes at 100 and 60 bytes in, a
        // piece shrinks to 40 at most; the following read finds 100 and starts the stall. Once
        // inStallUntil has passed, the maximum below has no effect.
        if (s.StallAfterBytes > 0 && s.StallMs > 0 && !f.inStalled) {
            if (f.bytesIn >= s.StallAfterBytes) {
                f.inStalled = true;
                f.inStallUntil = due + std::chrono::milliseconds(s.StallMs);
            } else {
                piece = std::min<std::size_t>(piece, s.StallAfterBytes - f.bytesIn);
            }
        }
        if (f.inStalled) {
            due = std::max(due, f.inStallUntil);
        }
        if (s.BandwidthBytesPerSecond > 0) {
            // Incoming pieces are due when their last byte would have arrived. At 1000 bytes per
            // second, two waiting pieces of 500 come 0.5 s and 1 s from now, since inFree carries
            // the first one's end over.
            due = std::max(due, f.inFree) + f.Transmission(piece);
            f.inFree = due;
        }
    }
    f.timer.expires_at(due);
    f.timer.async_wait(
        [core, buffer, piece, cut, callback = std::move(callback)](const asio::error_code& code) {
            std::unique_lock lock(core->mutex);
            // closed is tested as well as the code, because a timer that had already expired when
            // Close cancelled it still arrives without an error.
            if (code || core->closed) {
                // The mutex is released before each callback: a callback that issues the next read
                // locks it again, and it is not recursive.
                lock.unlock();
                callback(ClosedError(), 0);
                return;
            }
            SocketFaults& f = *core->faults;
            if (cut) {
                Cut(*core);
                lock.unlock();
                callback(ResetError(), 0);
                return;
            }
            // Nothing left and no cut means the stream has ended; endError is empty for an orderly
            // end and holds the failure otherwise.
            if (piece == 0) {
                const NetError end = f.endError;
                lock.unlock();
                callback(end, 0);
                return;
            }
            std::memcpy(buffer, f.received.data() + f.handed, piece);
            f.handed += piece;
            f.bytesIn += static_cast<std::int64_t>(piece);
            // An emptied buffer sends the next read back to the socket.
            if (f.handed == f.received.size()) {
                f.received.clear();
                f.handed = 0;
            }
            lock.unlock();
            callback({}, piece);
        });
}

}  // namespace

// Defined here because the unique_ptr member needs the full SocketFaults type, which the core's
// header only declares.
SocketCore::SocketCore() = default;
SocketCore::~SocketCore() {
    Close();
}

void CancelFaultTimer(SocketFaults& faults) {
    // The waiting handler is not run inside this call but later on the I/O thread, so Close may
    // hold the mutex here.
    faults.timer.cancel();
}

Clock::duration SocketFaults::Delay() {
    int ms = settings.LatencyMs;
    if (settings.JitterMs > 0) {
        // The + 1 makes JitterMs itself possible: latency 100 with jitter 20 gives 100..120 ms.
        // Drawing changes the shared generator, so callers hold the mutex.
        ms += static_cast<int>(random() % (static_cast<unsigned>(settings.JitterMs) + 1));
    }
    return std::chrono::milliseconds(ms);
}

Clock::duration SocketFaults::Transmission(std::size_t bytes) const {
    // 1500 bytes at 3000 per second take 0.5 s; whole-number division would give 0. Callers check
    // first that the bandwidth is above 0.
    const double seconds =
        static_cast<double>(bytes) / static_cast<double>(settings.BandwidthBytesPerSecond);
    return std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
}

NetError FaultyBeginRead(const std::shared_ptr<SocketCore>& core, std::uint8_t* buffer,
                         std::size_t size, NetworkStream::ReadCallback callback) {
    SocketFaults& f = *core->faults;
    const bool dropped = f.settings.DropAfterBytes > 0 && f.bytesIn >= f.settings.DropAfterBytes;
    // Leftover data, a remembered end or a reached drop limit is answered without touching the
    // socket. The caller holds the mutex.
    if (dropped || f.handed < f.received.size() || f.ended) {
        ScheduleHandOn(core, buffer, size, std::move(callback));
        return {};
    }
    f.incoming.resize(kReadBufferSize);
    core->socket.async_read_some(
        asio::buffer(f.incoming), [core, buffer, size, callback = std::move(callback)](
                                      const asio::error_code& code, std::size_t bytes) mutable {
            std::unique_lock lock(core->mutex);
            SocketFaults& f = *core->faults;
            // Close shuts the socket down first, which can end this read as an end of stream;
            // testing closed turns that into Disposed.
            if (code == asio::error::operation_aborted || core->closed) {
                lock.unlock();
                callback(ClosedError(), 0);
                return;
            }
            // Later data never overtakes earlier data.
            f.arrivalDue = std::max(f.arrivalDue, Clock::now() + f.Delay());
            if (code == asio::error::eof) {
                f.ended = true;
            } else if (code) {
                // The failure is stored, not reported at once, so that it reaches the reader with
                // the same delay as data would.
                f.ended = true;
                f.endError = NetError::FromCode(NetErrorKind::Socket, code);
                core->connected = false;
            } else {
                f.received.assign(f.incoming.begin(), f.incoming.begin() + bytes);
                f.handed = 0;
            }
            ScheduleHandOn(core, buffer, size, std::move(callback));
        });
    return {};
}

NetError FaultyWrite(SocketCore& core, int fd, const std::uint8_t* data, std::size_t size,
                     std::size_t& written, int timeoutMs, Clock::time_point deadline) {
    SocketFaults& f = *core.faults;
    const NetFaults& s = f.settings;
    // Waits until `until` unless the socket closes first or the write's
    // deadline comes sooner.
    auto waitUntil = [&](Clock::time_point until) -> NetError {
        std::unique_lock lock(core.mutex);
        // A wait that would pass the deadline is cut short there and fails: with a time-out of 100
        // ms and a latency of 250 ms, the write gives up after 100 ms with nothing sent.
        const bool late = timeoutMs > 0 && until > deadline;
        core.closing.wait_until(lock, late ? deadline : until, [&] { return core.closed; });
        if (core.closed) {
            return ClosedError();
        }
        return late ? WriteFailure(ETIMEDOUT) : NetError{};
    };
    if (s.LatencyMs > 0 || s.JitterMs > 0) {
        Clock::duration delay;
        {
            std::lock_guard lock(core.mutex);
            delay = f.Delay();
        }
        // Latency is paid once per write, not per piece, and counts against the time-out.
        if (NetError error = waitUntil(Clock::now() + delay)) {
            return error;
        }
    }
    // Relies on the caller having set written to 0.
    while (written < size) {
        std::size_t piece = size - written;
        // The clock's epoch lies in the past, so without a stall or a bandwidth cap no wait
        // follows.
        Clock::time_point sendAt{};
        {
            std::lock_guard lock(core.mutex);
            if (s.SplitMaxBytes > 0) {
                piece = std::min<std::size_t>(piece, 1 + f.random() % s.SplitMaxBytes);
            }
            if (s.DropAfterBytes > 0) {
                // Tested only while bytes remain: a write that ends exactly at the limit succeeds,
                // and the next one that has data is cut.
                if (f.bytesOut >= s.DropAfterBytes) {
                    Cut(core);
                    return WriteFailure(ECONNRESET);
                }
                piece = std::min<std::size_t>(piece, s.DropAfterBytes - f.bytesOut);
            }
            const Clock::time_point now = Clock::now();
            if (s.StallAfterBytes > 0 && s.StallMs > 0 && !f.outStalled) {
                if (f.bytesOut >= s.StallAfterBytes) {
                    f.outStalled = true;
                    f.outStallUntil = now + std::chrono::milliseconds(s.StallMs);
                } else {
                    piece = std::min<std::size_t>(piece, s.StallAfterBytes - f.bytesOut);
                }
            }
            if (f.outStalled) {
                sendAt = f.outStallUntil;
            }
            if (s.BandwidthBytesPerSecond > 0) {
                sendAt = std::max({sendAt, now, f.outFree});
                // Outgoing pieces leave at the start of their slot, so the cost falls on the next:
                // after 1000 bytes at 1000 per second, the following piece waits 1 s.
                f.outFree = sendAt + f.Transmission(piece);
            }
        }
        if (sendAt > Clock::now()) {
            if (NetError error = waitUntil(sendAt)) {
                return error;
            }
        }
        std::size_t sent = 0;
        NetError error = PlainWrite(core, fd, data + written, piece, sent, timeoutMs, deadline);
        // Added before the error is looked at, so the caller learns of a part sent ahead of a
        // failure.
        written += sent;
        {
            std::lock_guard lock(core.mutex);
            f.bytesOut += static_cast<std::int64_t>(sent);
        }
        if (error) {
            return error;
        }
    }
    return {};
}

}  // namespace orv::engine::detail
