#pragma once
// The socket shared by a TcpClient and its NetworkStream. Every use of the
// Asio socket object happens under `mutex`, so a close on one thread and a
// read issued on an I/O thread never race. Writes and polls run on the raw
// descriptor outside the lock (a write may block for the write time-out);
// they count themselves in `users`. Close shuts the descriptor down first,
// which wakes them, and waits for them to leave before the descriptor is
// released, so none of them ever reaches a reused number.

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>

#include "engine/net/detail/IoThreads.h"

namespace orv::engine::detail {

struct SocketFaults;
// Ends the fault layer's pending hand-on (its read completes as closed).
void CancelFaultTimer(SocketFaults& faults);

struct SocketCore {
    asio::ip::tcp::socket socket{IoContext()};
    std::mutex mutex;
    std::condition_variable usersLeft;
    int users = 0;
    bool closed = false;
    std::atomic<bool> connected{false};
    std::atomic<int> sendTimeoutMs{0};
    // Set before the connect when faults are asked for; null otherwise.
    std::unique_ptr<SocketFaults> faults;
    // Wakes a fault layer's wait in a write when the socket closes.
    std::condition_variable closing;

    void Close() {
        std::unique_lock lock(mutex);
        if (closed) {
            return;
        }
        closed = true;
        connected = false;
        closing.notify_all();
        if (faults) {
            CancelFaultTimer(*faults);
        }
        if (socket.is_open()) {
            asio::error_code ignored;
            socket.shutdown(asio::ip::tcp::socket::shutdown_both, ignored);
            usersLeft.wait(lock, [this] { return users == 0; });
            socket.close(ignored);
        }
    }

    SocketCore();
    ~SocketCore();
};

}  // namespace orv::engine::detail
