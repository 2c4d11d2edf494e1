#pragma once
// The downloader's file write: the whole body goes to "<path>.tmp" on a worker
// thread, which then renames it over <path>. The rename replaces the file in
// one step, so a reader (or a process killed meanwhile) finds either the old
// file or the complete new one. A failure removes the ".tmp" and leaves the
// existing file as it was.

#include <atomic>
#include <memory>
#include <string>

#include "engine/http/WebResponse.h"

namespace orv {

// Shared by the main thread and the writer. The writer sets `failed` (and
// `error`) before it sets `finished` with release ordering; the main thread
// reads the rest only after it has seen `finished` with acquire ordering.
struct FileWriteState {
    std::atomic<bool> finished{false};
    bool failed = false;
    std::string error;
};

// Queues the write on the writer thread (one for the process, started on
// first use) and returns its state at once. Thread-safe.
std::shared_ptr<FileWriteState> WriteFileAsync(std::string path, engine::ByteBuffer body);

}  // namespace orv
