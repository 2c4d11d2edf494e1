/*
 * Appends time-stamped lines to a daily file that is opened on demand. Write takes the lock, calls
 * Open when no descriptor is held, and writes prefix and message together; Open purges the
 * directory before it creates or reopens the day's file. A negative _fd means that no file is
 * open, and any path that closes the file relies on the next Write to open one. The lock guards
 * _fd and _fullPath, and the private methods expect it to be held already.
 */
#include "core/log/LogFile.h"

#include <fcntl.h>
#include <sys/uio.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <system_error>
#include <vector>

#include "core/log/LogTime.h"
#include "engine/Format.h"

namespace orv {

namespace fs = std::filesystem;

namespace {

// One less than 2 * 86400, so with the ">" below a difference of exactly 172800 already counts as
// old.
constexpr std::int64_t kTwoDays = 172799;

void SetError(std::string* error, std::string text) {
    if (error) {
        *error = std::move(text);
    }
}

}  // namespace

LogFile::LogFile(std::function<std::string()> directory) : _directory(std::move(directory)) {}

LogFile::~LogFile() {
    std::lock_guard lock(_writerLock);
    CloseLocked();
}

std::int32_t LogFile::FileStamp(const std::string& name) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    // Runs one step past the end so that the last part is added too. "game_1700006400.log" gives
    // "game", "1700006400", "log"; "game.log" gives two parts and so 0.
    for (std::size_t i = 0; i <= name.size(); ++i) {
        if (i == name.size() || name[i] == '.' || name[i] == '_') {
            parts.emplace_back(name.data() + start, i - start);
            start = i + 1;
        }
    }
    if (parts.size() != 3) {
        return 0;
    }
    std::int32_t stamp = 0;
    auto digits = parts[1];
    auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), stamp);
    // The end check rejects "12x", which from_chars would accept as 12; a number beyond 32 bits
    // fails through `ec`.
    if (ec != std::errc() || end != digits.data() + digits.size()) {
        return 0;
    }
    return stamp;
}

void LogFile::ClearOldLogs(const fs::path& directory, std::int64_t todayStamp) {
    std::error_code ec;
    for (fs::directory_iterator it(directory, ec), end; !ec && it != end; it.increment(ec)) {
        // Separate from `ec`, so that one unreadable entry does not stop the sweep.
        std::error_code entryError;
        if (!it->is_regular_file(entryError)) {
            continue;
        }
        const auto size = static_cast<std::int64_t>(it->file_size(entryError));
        const bool tooLong = !entryError && size > MAX_FILE_LENGTH;
        // With today at 1700006400, stamp 1699920000 (86400 less) stays and 1699833600 (172800
        // less) goes. A name without a stamp counts as 0 and looks very old.
        if (todayStamp - FileStamp(it->path().filename().string()) > kTwoDays || tooLong) {
            fs::remove(it->path(), entryError);
        }
    }
}

bool LogFile::Open(std::string* error) {
    const fs::path directory = _directory();
    if (directory.empty()) {
        SetError(error, "no log directory (the data directory is not set)");
        return false;
    }
    std::error_code ec;
    fs::create_directories(directory, ec);
    std::error_code isDirError;
    // This test decides, not `ec`, which only supplies the reason for the message.
    if (!fs::is_directory(directory, isDirError)) {
        SetError(error, Format("cannot create the log directory {0}: {1}", directory.string(),
                               ec ? ec.message() : "not a directory"));
        return false;
    }
    // Taken once, so the sweep and the file name agree even at midnight. Sweeping before the open
    // also means an oversized file of today is replaced, not continued.
    const std::int64_t today = LogTime::TodayStamp();
    ClearOldLogs(directory, today);
    const std::string path = (directory / Format("game_{0}.log", today)).string();
    // O_APPEND: other openers may read and write the same file meanwhile;
    // every line still lands at the end.
    _fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (_fd < 0) {
        SetError(error, Format("cannot open {0}: {1}", path, std::strerror(errno)));
        return false;
    }
    _fullPath = path;
    return true;
}

// Takes no lock itself: the callers hold _writerLock, and std::mutex cannot be locked twice by one
// thread. Calling it with no file open is harmless.
void LogFile::CloseLocked() {
    if (_fd >= 0) {
        ::close(_fd);
    }
    _fd = -1;
    _fullPath.clear();
}

bool LogFile::Write(std::string_view msg, std::string* error) {
    // Read before the lock is taken, so lines from competing threads can land slightly out of time
    // order.
    const std::string time = LogTime::Now();
    char prefix[32];
    const int prefixLength = std::snprintf(prefix, sizeof prefix, "[%s] -- ", time.c_str());
    std::lock_guard lock(_writerLock);
    // A failed open leaves _fd negative, so every later line tries again.
    if (_fd < 0 && !Open(error)) {
        return false;
    }
    // One system call per line and nothing buffered: every line is in the
    // file (the kernel's cache) as soon as this returns.
    iovec parts[2] = {{prefix, static_cast<std::size_t>(prefixLength)},
                      {const_cast<char*>(msg.data()), msg.size()}};
    int first = 0;
    while (first < 2) {
        const ssize_t n = ::writev(_fd, parts + first, 2 - first);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        // A result of 0 sets no errno, so EIO is reported in its place.
        if (n <= 0) {
            SetError(error, Format("cannot write {0}: {1}", _fullPath,
                                   std::strerror(n < 0 ? errno : EIO)));
            // Comes after the message is built, because it may clear _fullPath.
            DropIfOversized();
            return false;
        }
        // A short write: carry on from where it stopped.
        auto done = static_cast<std::size_t>(n);
        // With a 19-byte prefix and a 10-byte message, a write of 25 finishes the prefix and
        // leaves done = 6; the message then resumes at byte 6 with 4 to go. An empty message is
        // passed over here as well.
        while (first < 2 && done >= parts[first].iov_len) {
            done -= parts[first].iov_len;
            ++first;
        }
        if (first < 2) {
            parts[first].iov_base = static_cast<char*>(parts[first].iov_base) + done;
            parts[first].iov_len -= done;
        }
    }
    return true;
}

void LogFile::DropIfOversized() {
    std::error_code ec;
    const auto size = fs::file_size(_fullPath, ec);
    if (!ec && static_cast<std::int64_t>(size) > MAX_FILE_LENGTH) {
        // Copied because CloseLocked clears _fullPath before the removal.
        const std::string path = _fullPath;
        CloseLocked();
        fs::remove(path, ec);
    }
}

void LogFile::Drop() {
    std::lock_guard lock(_writerLock);
    CloseLocked();
}

// Returns a copy made under the lock, since another thread may close the file right afterwards.
std::string LogFile::FullPath() const {
    std::lock_guard lock(_writerLock);
    return _fullPath;
}

}  // namespace orv
