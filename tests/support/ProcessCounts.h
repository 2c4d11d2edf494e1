/*
 * Takes snapshots by listing or reading /proc/self, so it works on Linux only and the values can
 * change while they are read.
 */
#pragma once
// Threads, open descriptors and resident memory of this process, from /proc.

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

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
// The threads whose name starts with prefix.
inline int ThreadCount(const std::string& prefix) {
    int count = 0;
    std::error_code ec;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task", ec)) {
        // A thread may end after it was listed; its name then cannot be read and it is not
        // counted.
        std::ifstream comm(task.path() / "comm");
        std::string name;
        if (std::getline(comm, name) && name.starts_with(prefix)) {
            ++count;
        }
    }
    return count;
}
inline int DescriptorCount() {
    // Includes the descriptor the iterator itself holds on the folder.
    return CountEntries("/proc/self/fd");
}

inline long ResidentKiB() {
    std::ifstream statm("/proc/self/statm");
    long size = 0, resident = 0;
    statm >> size >> resident;
    // statm counts pages: 250 pages of 4096 bytes give 250 * 4 = 1000 KiB.
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

}  // namespace orv::test
