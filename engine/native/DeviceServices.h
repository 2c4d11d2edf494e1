#pragma once
// Device services behind the device utilities: network reachability and the
// vibrator. The desktop reports a local-area network and counts vibrations.
// Class-wide, settable by tests. Main thread only.

namespace orv::engine {

enum class NetworkReachability {
    NotReachable = 0,
    ReachableViaCarrierDataNetwork = 1,
    ReachableViaLocalAreaNetwork = 2,
};

class DeviceServices {
public:
    static inline NetworkReachability internetReachability =
        NetworkReachability::ReachableViaLocalAreaNetwork;

    static void Vibrate() { ++_vibrations; }
    static int VibrationCount() { return _vibrations; }
    static void Reset() {
        internetReachability = NetworkReachability::ReachableViaLocalAreaNetwork;
        _vibrations = 0;
    }

private:
    static inline int _vibrations = 0;
};

}  // namespace orv::engine
