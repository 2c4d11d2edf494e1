#pragma once
// Stack traces of the calling thread with source file and line, read from the
// program's debug information. Slow (milliseconds): for error logs only.

#include <cstddef>
#include <string>
#include <vector>

namespace orv {

struct StackFrame {
    std::string file;  // empty when the code has no debug information
    int line = 0;
    std::string method;
};

class StackTrace {
public:
    // Innermost first: frame 0 is the function that calls Capture. A call
    // that the compiler inlined still counts as a frame of its own, so the
    // indices follow the source, not the optimiser. Thread-safe.
    static std::vector<StackFrame> Capture(std::size_t maxFrames = 48);

    // One "method (at file:line)" line per frame from `first` on.
    static std::string Text(const std::vector<StackFrame>& frames, std::size_t first = 0);
};

}  // namespace orv
