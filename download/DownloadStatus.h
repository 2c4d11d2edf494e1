#pragma once

#include <functional>

#include "engine/http/WebResponse.h"

namespace orv {

// The status of every download callback (scripts see the same values).
enum class DownloadStatus : int {
    Progress = 0,  // a progress report; the second argument is the fraction done
    Success = 1,   // finished with data
    Failed = 2,    // finished without data
};

// The finish callback: the body on Success, null on Failed.
using DownloaderDelgate = std::function<void(DownloadStatus status, engine::ByteBuffer resultObj)>;
// The progress callback; always called with Progress.
using DownloaderProgressDelegate = std::function<void(DownloadStatus status, float progress)>;

}  // namespace orv
