#pragma once
// The last step of the downloader's file write: "<path>.tmp" (streamed by the
// HTTP client while the body arrived, and verified) is renamed over <path> on
// a worker thread, after the ".tmp" has been synced to disk. The rename
// replaces the file in one step, so a reader (or a process killed or a device
// losing power meanwhile) finds either the old file or the complete new one. A failure removes the
// ".tmp" and leaves the existing file as it was.

#include <atomic>
#include <memory>
#include <string>

namespace orv {

// Shared by the main thread and the worker. The worker sets `failed` (and
// `error`) before it sets `finished` with release ordering; the main thread
// reads the rest only after it has seen `finished` with acquire ordering.
struct FileWriteState {
    std::atomic<bool> finished{false};
    bool failed = false;
    std::string error;
};

// Queues the move on the worker thread (one for the process, started on
// first use) and returns its state at once. Thread-safe.
std::shared_ptr<FileWriteState> MoveFileAsync(std::string from, std::string to);

}  // namespace orv
