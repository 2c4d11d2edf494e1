#pragma once
// The device's local notification service. The desktop has none: cancelling
// records the id, so a run or a test can see what was cancelled. Class-wide,
// as the platform's own service is. Main thread only.

#include <vector>

namespace orv::engine {

class LocalNotifications {
public:
    static void Cancel(int id);
    // Ids in the order they were cancelled.
    static const std::vector<int>& Cancelled();
    static void ClearRecord();
};

}  // namespace orv::engine
