/*
 * Collects console log lines from whatever thread writes them into one list, from construction to
 * destruction, and answers queries on it. The handler appends under the same mutex that the
 * queries take, so a query sees whole lines, and the lists it returns are copies that later
 * logging cannot change.
 */
#include "tests/support/ConsoleCapture.h"

namespace orv::test {

ConsoleCapture::ConsoleCapture() {
    _handle = engine::Console::AddLogHandler(
        [this](const std::string& text, const std::string& stack, engine::LogType type) {
            std::lock_guard lock(_mutex);
            _lines.push_back({text, stack, type});
        });
}

ConsoleCapture::~ConsoleCapture() {
    engine::Console::RemoveLogHandler(_handle);
}

std::vector<ConsoleCapture::Line> ConsoleCapture::Lines() const {
    std::lock_guard lock(_mutex);
    return _lines;
}

std::vector<std::string> ConsoleCapture::Texts() const {
    std::lock_guard lock(_mutex);
    std::vector<std::string> texts;
    for (const auto& line : _lines) {
        texts.push_back(line.text);
    }
    return texts;
}

// Counts lines, not occurrences: a line holding the fragment twice adds 1, and an empty fragment
// matches every line.
int ConsoleCapture::Count(const std::string& fragment) const {
    std::lock_guard lock(_mutex);
    int count = 0;
    for (const auto& line : _lines) {
        count += line.text.find(fragment) != std::string::npos ? 1 : 0;
    }
    return count;
}

int ConsoleCapture::ErrorCount() const {
    std::lock_guard lock(_mutex);
    int count = 0;
    for (const auto& line : _lines) {
        count += (line.type == engine::LogType::Error || line.type == engine::LogType::Exception)
                     ? 1
                     : 0;
    }
    return count;
}

void ConsoleCapture::Clear() {
    std::lock_guard lock(_mutex);
    _lines.clear();
}

}  // namespace orv::test
