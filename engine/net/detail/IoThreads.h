#pragma once
// The platform's asynchronous I/O thread: one Asio context shared by every
// socket, run by a fixed pool (of one) that starts on first use and lives
// until the process ends (so connecting again never adds threads).
// Includes asio: for the socket layer's .cpp files only.

// The C library's headers come first: Asio picks its aligned allocation by
// what they declare, and every file must pick the same.
#include <cstdlib>

#include <asio.hpp>

namespace orv::engine::detail {

asio::io_context& IoContext();

}  // namespace orv::engine::detail
