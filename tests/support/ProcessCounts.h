#pragma once
// Threads, open descriptors and resident memory of this process, from /proc.

#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace orv::test {

inline int CountEntries(const char* folder) {
    int count = 0;
    for (auto it = std::filesystem::directory_iterator(folder);
         it != std::filesystem::directory_iterator(); ++it) {
        ++count;
    }
    return count;
}

inline int ThreadCount() {
    return CountEntries("/proc/self/task");
}
inline int DescriptorCount() {
    return CountEntries("/proc/self/fd");
}

inline long ResidentKiB() {
    std::ifstream statm("/proc/self/statm");
    long size = 0, resident = 0;
    statm >> size >> resident;
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

}  // namespace orv::test
