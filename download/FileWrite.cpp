#include "download/FileWrite.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <filesystem>
#include <mutex>
#include <thread>

namespace orv {

namespace {

constexpr std::size_t kBufferSize = 8192;

struct Job {
    std::string path;
    engine::ByteBuffer body;
    std::shared_ptr<FileWriteState> state;
};

std::string Reason(const std::string& what, const std::string& path) {
    return what + " " + path + ": " + std::strerror(errno);
}

// Writes through a buffer of kBufferSize; false with the reason in error.
bool WriteAll(int fd, const engine::ByteBuffer& body, const std::string& path, std::string& error) {
    const std::uint8_t* data = body ? body->data() : nullptr;
    std::size_t left = body ? body->size() : 0;
    while (left > 0) {
        // Large bodies go straight through: copying them into a small buffer
        // first would only cost time; the size bounds each system call.
        std::size_t chunk = std::min(left, kBufferSize * 128);
        ssize_t written = ::write(fd, data, chunk);
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            error = Reason("cannot write", path);
            return false;
        }
        data += written;
        left -= static_cast<std::size_t>(written);
    }
    return true;
}

void Run(Job& job) {
    namespace fs = std::filesystem;
    auto& state = *job.state;
    std::string tmp = job.path + ".tmp";
    std::error_code ec;
    fs::path parent = fs::path(job.path).parent_path();
    if (!parent.empty()) {
        fs::create_directories(parent, ec);
    }
    int fd = ec ? -1 : ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        state.error = ec ? "cannot create the folder of " + job.path + ": " + ec.message()
                         : Reason("cannot open", tmp);
        state.failed = true;
    } else {
        bool ok = WriteAll(fd, job.body, tmp, state.error);
        if (::close(fd) != 0 && ok) {
            state.error = Reason("cannot close", tmp);
            ok = false;
        }
        if (ok && ::rename(tmp.c_str(), job.path.c_str()) != 0) {
            state.error = Reason("cannot move into place", job.path);
            ok = false;
        }
        if (!ok) {
            ::unlink(tmp.c_str());
            state.failed = true;
        }
    }
    state.finished.store(true, std::memory_order_release);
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
                // Queued writes still finish at exit: a half-done download
                // must not leave a stray ".tmp" when it can be helped.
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

std::shared_ptr<FileWriteState> WriteFileAsync(std::string path, engine::ByteBuffer body) {
    static Writer writer;
    auto state = std::make_shared<FileWriteState>();
    writer.Push({std::move(path), std::move(body), state});
    return state;
}

}  // namespace orv
