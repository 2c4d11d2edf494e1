#pragma once
// The error lines the engine console receives while the object lives, from
// any thread.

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
    ErrorLines(const ErrorLines&) = delete;
    ErrorLines& operator=(const ErrorLines&) = delete;

    std::vector<std::string> Lines() const {
        std::lock_guard lock(_mutex);
        return _lines;
    }
    // The lines so far, forgetting them.
    std::vector<std::string> Take() {
        std::lock_guard lock(_mutex);
        return std::exchange(_lines, {});
    }

private:
    int _handle;
    mutable std::mutex _mutex;
    std::vector<std::string> _lines;
};

}  // namespace orv::test
