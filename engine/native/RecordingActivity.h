#pragma once
// An activity that records every call it receives, in order, with its
// arguments; secrets are recorded masked. Subclasses give the answers.

#include <cstddef>
#include <deque>
#include <string>
#include <vector>

#include "engine/native/NativeActivity.h"

namespace orv::engine {

struct NativeCall {
    std::string method;
    std::vector<NativeValue> args;

    // "method(arg, arg)" with secrets masked.
    std::string Text() const;
};

class RecordingActivity : public NativeActivity {
public:
    // Keeps the last `limit` calls (0: all of them).
    explicit RecordingActivity(std::size_t limit = 0) : _limit(limit) {}

    NativeValue Invoke(const std::string& method, const std::vector<NativeValue>& args) final;

    const std::deque<NativeCall>& Calls() const { return _calls; }
    // The calls of one method, in order.
    std::vector<NativeCall> CallsOf(const std::string& method) const;
    // The method names in call order.
    std::vector<std::string> Methods() const;
    void ClearCalls() { _calls.clear(); }

protected:
    // The answer to a call; args are in the clear.
    virtual NativeValue Answer(const std::string& method, const std::vector<NativeValue>& args) = 0;

private:
    std::size_t _limit;
    std::deque<NativeCall> _calls;
};

}  // namespace orv::engine
