#pragma once
// Records every engine console line while it lives, from any thread, so a
// test can assert the lines it expects instead of printing them.

#include <mutex>
#include <string>
#include <vector>

#include "engine/Console.h"

namespace orv::test {

class ConsoleCapture {
public:
    struct Line {
        std::string text;
        std::string stackTrace;
        engine::LogType type;
    };

    ConsoleCapture();
    ~ConsoleCapture();
    ConsoleCapture(const ConsoleCapture&) = delete;
    ConsoleCapture& operator=(const ConsoleCapture&) = delete;

    std::vector<Line> Lines() const;
    std::vector<std::string> Texts() const;
    // Lines whose text contains the fragment.
    int Count(const std::string& fragment) const;
    bool Contains(const std::string& fragment) const { return Count(fragment) > 0; }
    int ErrorCount() const;
    void Clear();

private:
    mutable std::mutex _mutex;
    std::vector<Line> _lines;
    int _handle = 0;
};

}  // namespace orv::test
