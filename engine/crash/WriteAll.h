#pragma once

#include <unistd.h>

#include <cerrno>
#include <cstddef>

namespace orv::engine {

// Writes every byte or reports failure; retries on EINTR. Only write(2), so it is
// safe inside the crash handler.
inline bool WriteAll(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return false;
        }
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace orv::engine
