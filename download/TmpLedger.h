#pragma once
// The ".tmp" files that downloads of this data directory are writing,
// recorded in the preference store under "__download_tmp_files__" (a JSON
// array of paths), so that a start after a kill removes the ones left
// behind, and only files a download made. Main thread only.

#include <string>

namespace orv {

class TmpLedger {
public:
    // A download is about to write `tmpPath` (one ending in ".tmp"). Two
    // downloads of one destination count twice.
    static void Add(const std::string& tmpPath);
    // That download is over: its file was moved into place or removed.
    static void Remove(const std::string& tmpPath);
    // Removes every recorded file that no download of this process is
    // writing and no other process holds locked, and forgets it.
    static void SweepStale();
};

}  // namespace orv
