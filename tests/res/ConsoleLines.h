/*
 * Collects error lines through a console handler that lives as long as the object. Handler and
 * reader share the list under a mutex, so lines may arrive from another thread.
 */
#pragma once
// Error lines the engine console receives while the object lives.

#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "engine/Console.h"

namespace orv::test {

class ErrorLines {
public:
    ErrorLines() {
        _handle = engine::Console::AddLogHandler(
            [this](const std::string& text, const std::string&, engine::LogType type) {
                if (type == engine::LogType::Error) {
                    std::lock_guard lock(_mutex);
                    _lines.push_back(text);
                }
            });
    }
    ~ErrorLines() { engine::Console::RemoveLogHandler(_handle); }
    std::vector<std::string> Take() {
        std::lock_guard lock(_mutex);
        // Leaves an empty list behind, so a line is handed out once.
        return std::exchange(_lines, {});
    }

private:
    int _handle;
    std::mutex _mutex;
    std::vector<std::string> _lines;
};

}  // namespace orv::test
