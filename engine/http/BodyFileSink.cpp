#include "engine/http/BodyFileSink.h"

#include <fcntl.h>
#include <pthread.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>

#include "engine/http/Md5Digest.h"

namespace orv::engine {

namespace {

// Pieces are sealed at this size: fewer, larger writes and wake-ups.
constexpr std::size_t kPieceSize = 1 << 20;

}  // namespace

BodyFileSink::BodyFileSink(std::string path, bool digest)
    : _path(std::move(path)),
      _digest(digest),
      _writer([this] { WriteFile(); }),
      _digester([this] { Digest(); }) {
    // Named here rather than by the threads, so they are never listed
    // unnamed.
    pthread_setname_np(_writer.native_handle(), kWriterThreadName);
    pthread_setname_np(_digester.native_handle(), kDigesterThreadName);
}

BodyFileSink::~BodyFileSink() {
    {
        std::lock_guard lock(_mutex);
        _finishing = true;
        Seal();
    }
    _wake.notify_all();
    _writer.join();
    _digester.join();
}

void BodyFileSink::Seal() {
    if (!_filling.empty()) {
        _pieces.push_back(std::make_shared<const std::vector<std::uint8_t>>(std::move(_filling)));
        _filling = {};
    }
}

void BodyFileSink::Push(const std::uint8_t* data, std::size_t size) {
    bool sealed = false;
    {
        std::lock_guard lock(_mutex);
        if (_filling.capacity() == 0) {
            _filling.reserve(kPieceSize);
        }
        _filling.insert(_filling.end(), data, data + size);
        if (_filling.size() >= kPieceSize) {
            Seal();
            sealed = true;
        }
    }
    if (sealed) {
        _wake.notify_all();
    }
}

void BodyFileSink::Finish(bool keep, Done done) {
    {
        std::lock_guard lock(_mutex);
        _finishing = true;
        _keep = keep;
        _done = std::move(done);
        Seal();
    }
    _wake.notify_all();
}

bool BodyFileSink::Finished() const {
    std::lock_guard lock(_mutex);
    return _finished;
}

BodyFileSink::Piece BodyFileSink::Next(int reader) {
    std::unique_lock lock(_mutex);
    _wake.wait(lock, [&] { return _finishing || _next[reader] < _base + _pieces.size(); });
    if (_next[reader] >= _base + _pieces.size()) {
        return nullptr;
    }
    Piece piece = _pieces[_next[reader] - _base];
    ++_next[reader];
    while (!_pieces.empty() && std::min(_next[0], _next[1]) > _base) {
        _pieces.pop_front();
        ++_base;
    }
    return piece;
}

void BodyFileSink::WriteFile() {
    std::string error;
    std::error_code ec;
    auto parent = std::filesystem::path(_path).parent_path();
    if (!parent.empty()) {
        std::filesystem::create_directories(parent, ec);
    }
    int fd = -1;
    if (ec) {
        error = "cannot create the folder of " + _path + ": " + ec.message();
    } else {
        // Not shared: a second transfer into the same file fails instead of
        // mixing its bytes into the first one's (hence no O_TRUNC before the
        // lock is held).
        fd = ::open(_path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
        if (fd < 0) {
            error = "cannot open " + _path + ": " + std::strerror(errno);
        } else if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            error = "cannot write " + _path + ": it is being written by another download";
            ::close(fd);
            fd = -1;
        } else if (::ftruncate(fd, 0) != 0) {
            error = "cannot truncate " + _path + ": " + std::strerror(errno);
        }
    }
    bool owned = fd >= 0;
    // Writeback is started as the file grows, so that little is left to
    // allocate and flush when the finished file is renamed into place.
    constexpr off_t kWritebackStep = 8 << 20;
    off_t written = 0, flushed = 0;
    while (Piece piece = Next(0)) {
        const std::uint8_t* data = piece->data();
        std::size_t left = piece->size();
        while (error.empty() && left > 0) {
            ssize_t count = ::write(fd, data, left);
            if (count < 0 && errno == EINTR) {
                continue;
            }
            if (count <= 0) {
                error = "cannot write " + _path + ": " + std::strerror(errno);
                break;
            }
            data += count;
            left -= static_cast<std::size_t>(count);
            written += count;
        }
        if (error.empty() && written - flushed >= kWritebackStep) {
            ::sync_file_range(fd, flushed, written - flushed, SYNC_FILE_RANGE_WRITE);
            flushed = written;
        }
    }
    // Removed while still locked, so that a waiting writer never loses a
    // file it has just created.
    bool keep;
    {
        std::lock_guard lock(_mutex);
        keep = _keep;
    }
    if (owned && (!keep || !error.empty())) {
        ::unlink(_path.c_str());
    }
    if (fd >= 0 && ::close(fd) != 0 && error.empty()) {
        error = "cannot close " + _path + ": " + std::strerror(errno);
        if (owned) {
            ::unlink(_path.c_str());
        }
    }
    {
        std::lock_guard lock(_mutex);
        _error = error;
    }
    Complete();
}

void BodyFileSink::Digest() {
    Md5Digest digest;
    while (Piece piece = Next(1)) {
        if (_digest) {
            digest.Update(piece->data(), piece->size());
        }
    }
    {
        std::lock_guard lock(_mutex);
        _md5 = _digest ? digest.FinishHex() : std::string();
    }
    Complete();
}

// The last of the two threads to end delivers.
void BodyFileSink::Complete() {
    Done done;
    std::string md5, error;
    {
        std::lock_guard lock(_mutex);
        if (--_running > 0) {
            return;
        }
        done = std::move(_done);
        md5 = _md5;
        error = _error;
    }
    if (done) {
        done(std::move(md5), std::move(error));
    }
    std::lock_guard lock(_mutex);
    _finished = true;
}

}  // namespace orv::engine
