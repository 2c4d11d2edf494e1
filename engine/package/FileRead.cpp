/*
 * Reads a regular file into memory in 64 KiB pieces, holding the total to a limit that is tested
 * both before and during the read.
 */
#include "engine/package/FileRead.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <system_error>

#include "engine/Console.h"
#include "engine/Format.h"

namespace orv::engine {

std::optional<Bytes> ReadWholeFile(const std::string& path, std::uint64_t limit) {
    std::error_code error;
    // A missing path, a directory or a device ends here without a log line.
    if (!std::filesystem::is_regular_file(path, error)) {
        return std::nullopt;
    }
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"),
                                                         &std::fclose);
    if (!file) {
        Console::LogError(Format("file: cannot open {0}: {1}", path, std::strerror(errno)));
        return std::nullopt;
    }
    // Read to the end rather than trusting a size taken beforehand: the file
    // may grow or shrink while we read.
    Bytes bytes;
    // The size serves as an early refusal and a reservation hint; the loop below decides the real
    // length.
    const std::uint64_t size = std::filesystem::file_size(path, error);
    if (!error && size > limit) {
        Console::LogError(
            Format("file: {0} is {1} bytes, above the limit of {2}", path, size, limit));
        return std::nullopt;
    }
    bytes.reserve(static_cast<std::size_t>(error ? 0 : size));
    std::uint8_t chunk[64 * 1024];
    for (;;) {
        std::size_t n = std::fread(chunk, 1, sizeof chunk, file.get());
        // Tested before appending, so `bytes` never grows past the limit.
        if (bytes.size() + n > limit) {
            Console::LogError(Format("file: {0} grew above the limit of {1} bytes", path, limit));
            return std::nullopt;
        }
        bytes.insert(bytes.end(), chunk, chunk + n);
        // A short count means end of file or an error, which ferror tells apart below. A file of
        // exactly 65536 bytes takes a second pass that reads 0.
        if (n < sizeof chunk) {
            break;
        }
    }
    if (std::ferror(file.get())) {
        Console::LogError(Format("file: cannot read {0}: {1}", path, std::strerror(errno)));
        return std::nullopt;
    }
    return bytes;
}

}  // namespace orv::engine
