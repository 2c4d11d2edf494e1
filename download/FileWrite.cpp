#include "download/FileWrite.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <thread>

namespace orv {

namespace {

struct Job {
    std::string from;
    std::string to;
    std::shared_ptr<FileWriteState> state;
};

// The data reach the disk before the rename makes them the file: after a
// crash the file is either the old one or the whole new one, never a new
// name over missing blocks.
bool SyncFile(const std::string& path, std::string& error) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0 || ::fsync(fd) != 0) {
        error = "cannot sync " + path + ": " + std::strerror(errno);
        if (fd >= 0) {
            ::close(fd);
        }
        return false;
    }
    ::close(fd);
    return true;
}

void SyncFolderOf(const std::string& path) {
    const auto slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash + 1);
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

void Run(Job& job) {
    auto& state = *job.state;
    if (!SyncFile(job.from, state.error)) {
        state.failed = true;
        ::unlink(job.from.c_str());
        state.finished.store(true, std::memory_order_release);
        return;
    }
    // Holding the old file open makes the rename cheap: the file system frees
    // its blocks when the last descriptor closes, after the flag is set.
    int old = ::open(job.to.c_str(), O_RDONLY | O_CLOEXEC);
    if (::rename(job.from.c_str(), job.to.c_str()) != 0) {
        state.error = "cannot move into place " + job.to + ": " + std::strerror(errno);
        state.failed = true;
        ::unlink(job.from.c_str());
    } else {
        SyncFolderOf(job.to);
    }
    state.finished.store(true, std::memory_order_release);
    if (old >= 0) {
        ::close(old);
    }
}

class Writer {
public:
    Writer() : _thread([this] { Loop(); }) {}
    ~Writer() {
        {
            std::lock_guard lock(_mutex);
            _stopping = true;
        }
        _wake.notify_one();
        _thread.join();
    }

    void Push(Job job) {
        {
            std::lock_guard lock(_mutex);
            _jobs.push_back(std::move(job));
        }
        _wake.notify_one();
    }

private:
    void Loop() {
        for (;;) {
            Job job;
            {
                std::unique_lock lock(_mutex);
                _wake.wait(lock, [this] { return _stopping || !_jobs.empty(); });
                // Queued moves still finish at exit: a verified download
                // should not be lost when it can be helped.
                if (_jobs.empty()) {
                    return;
                }
                job = std::move(_jobs.front());
                _jobs.pop_front();
            }
            Run(job);
        }
    }

    std::mutex _mutex;
    std::condition_variable _wake;
    std::deque<Job> _jobs;
    bool _stopping = false;
    std::thread _thread;
};

}  // namespace

std::shared_ptr<FileWriteState> MoveFileAsync(std::string from, std::string to) {
    static Writer writer;
    auto state = std::make_shared<FileWriteState>();
    writer.Push({std::move(from), std::move(to), state});
    return state;
}

}  // namespace orv
