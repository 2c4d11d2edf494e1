/*
 * Mirrors the three download states as a script enum, taking each number from its C++ enumerator
 * so both sides compare equal values.
 */
#include "download/DownloadStatus.h"
#include "scripting/bindings/Bindings.h"

namespace orv {

void BindDownloadStatus(bind::Registry& registry) {
    registry.Enum("DownloadStatus", "The status of download callbacks.")
        .Value("Progress", static_cast<int>(DownloadStatus::Progress))
        .Value("Success", static_cast<int>(DownloadStatus::Success))
        .Value("Failed", static_cast<int>(DownloadStatus::Failed));
}

}  // namespace orv
