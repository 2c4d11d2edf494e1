#pragma once
// The client's sequence numbers: a 32-bit counter that starts at 0 and wraps;
// each Next adds 1 and returns the larger of 1 and the new value, so 0 is
// never handed out.

#include <cstdint>

namespace orv {

class SequenceCounter {
public:
    explicit SequenceCounter(std::uint32_t start = 0) : _value(start) {}

    std::uint32_t Next() {
        ++_value;
        return _value > 1 ? _value : 1;
    }

    std::uint32_t Value() const { return _value; }

private:
    std::uint32_t _value;
};

}  // namespace orv
