#pragma once

namespace orv::engine {

// The life of one request. The last four are final.
enum class WebRequestState : int {
    Initial = 0,
    Queued = 1,
    Processing = 2,
    Finished = 3,
    Error = 4,
    Aborted = 5,
    ConnectionTimedOut = 6,
    TimedOut = 7,
};

// "Initial" ... "TimedOut".
const char* WebRequestStateName(WebRequestState state);

}  // namespace orv::engine
