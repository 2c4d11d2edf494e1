#pragma once
// Device utilities the scripts and the framework call: versions, digests,
// language choice, captures of the screen.

#include <string>

namespace orv {

class OrvUtils {
public:
    // -1, 0 or 1: the dot-separated parts compared as numbers, left to right
    // (a part that is not a number counts as 0); with every compared part
    // equal, the version with more parts is the larger.
    static int CompVersion(const std::string& versionA, const std::string& versionB);

    static bool Is32Bit() { return sizeof(void*) == 4; }
    static bool Is64Bit() { return sizeof(void*) == 8; }
};

}  // namespace orv
