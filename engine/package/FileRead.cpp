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

std::optional<Bytes> ReadWholeFile(const std::string& path) {
    std::error_code error;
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
    bytes.reserve(static_cast<std::size_t>(std::filesystem::file_size(path, error)));
    std::uint8_t chunk[64 * 1024];
    for (;;) {
        std::size_t n = std::fread(chunk, 1, sizeof chunk, file.get());
        bytes.insert(bytes.end(), chunk, chunk + n);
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
