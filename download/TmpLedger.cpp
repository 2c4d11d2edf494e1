#include "download/TmpLedger.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <map>
#include <vector>

#include "core/log/OrvLog.h"
#include "engine/PreferenceStore.h"
#include "engine/json/JsonParse.h"

namespace orv {

namespace {

constexpr const char* kKey = "__download_tmp_files__";

// Downloads of this process in flight, by file: their files are not stale.
std::map<std::string, int>& Writing() {
    static std::map<std::string, int> writing;
    return writing;
}

bool IsTmpName(const std::string& path) {
    return path.size() > 4 && path.compare(path.size() - 4, 4, ".tmp") == 0;
}

std::vector<std::string> Recorded() {
    std::vector<std::string> paths;
    std::string error;
    auto list = engine::json::ParseBounded(engine::PreferenceStore::GetString(kKey, "[]"), error);
    if (!list || !list->is_array()) {
        OrvLog::Warning("ResDownloader", "{0} is not a list of files; forgotten", kKey);
        return paths;
    }
    for (const auto& path : *list) {
        // A record that names anything but a download's ".tmp" is never
        // acted upon.
        if (path.is_string() && IsTmpName(path.get<std::string>())) {
            paths.push_back(path.get<std::string>());
        }
    }
    return paths;
}

void Record(const std::vector<std::string>& paths) {
    if (paths.empty()) {
        engine::PreferenceStore::DeleteKey(kKey);
    } else {
        engine::PreferenceStore::SetString(kKey, nlohmann::json(paths).dump());
    }
}

// True when the file is gone or was removed; false while some process
// still writes it (the HTTP client holds a lock on the file it writes).
bool RemoveUnlocked(const std::string& path) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) {
        return true;
    }
    const bool free = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    if (free) {
        ::unlink(path.c_str());
    }
    ::close(fd);
    return free;
}

}  // namespace

void TmpLedger::Add(const std::string& tmpPath) {
    if (!IsTmpName(tmpPath) || Writing()[tmpPath]++ > 0) {
        return;
    }
    auto paths = Recorded();
    if (std::find(paths.begin(), paths.end(), tmpPath) == paths.end()) {
        paths.push_back(tmpPath);
        Record(paths);
    }
}

void TmpLedger::Remove(const std::string& tmpPath) {
    auto it = Writing().find(tmpPath);
    if (it == Writing().end() || --it->second > 0) {
        return;
    }
    Writing().erase(it);
    auto paths = Recorded();
    std::erase(paths, tmpPath);
    Record(paths);
}

void TmpLedger::SweepStale() {
    if (!engine::PreferenceStore::HasKey(kKey)) {
        return;
    }
    std::vector<std::string> kept;
    for (const std::string& path : Recorded()) {
        if (Writing().count(path) || !RemoveUnlocked(path)) {
            kept.push_back(path);
        } else {
            OrvLog::Info("ResDownloader", "removed {0}, left by a download that never ended", path);
        }
    }
    Record(kept);
}

}  // namespace orv
