#pragma once
// Shared by the asset and bundle tests: error-line capture and sample files.

#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "engine/Bytes.h"
#include "engine/Console.h"

namespace orv::engine::assettest {

// Error lines the engine console receives while the object lives.
class ErrorLines {
public:
    ErrorLines() {
        _handle = Console::AddLogHandler(
            [this](const std::string& text, const std::string&, LogType type) {
                if (type == LogType::Error) {
                    std::lock_guard lock(_mutex);
                    _lines.push_back(text);
                }
            });
    }
    ~ErrorLines() { Console::RemoveLogHandler(_handle); }
    ErrorLines(const ErrorLines&) = delete;
    ErrorLines& operator=(const ErrorLines&) = delete;
    std::vector<std::string> Take() {
        std::lock_guard lock(_mutex);
        return std::exchange(_lines, {});
    }

private:
    int _handle;
    std::mutex _mutex;
    std::vector<std::string> _lines;
};

inline Bytes ToBytes(const std::string& text) {
    return Bytes(text.begin(), text.end());
}
inline std::string ToText(const Bytes& bytes) {
    return std::string(bytes.begin(), bytes.end());
}

}  // namespace orv::engine::assettest
