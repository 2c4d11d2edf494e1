#pragma once
// The callback types of the resource facade. An empty std::function is the
// "null callback" the facade skips.
//
// A load callback that receives a loader receives the caller's reference to
// it: the caller releases it (directly or through ToDependency) when it no
// longer needs the asset. A failed load passes no loader and leaves nothing
// to release.

#include <functional>
#include <memory>
#include <string>

#include "download/DownloadStatus.h"

namespace orv {

namespace engine {
class Object;
}
class AbstractLoader;
class AssetArray;

using LoadDelegate = std::function<void(bool success, engine::Object* obj,
                                        const std::shared_ptr<AbstractLoader>& loader)>;
using LoadAllDelegate = std::function<void(bool success, AssetArray* objs,
                                           const std::shared_ptr<AbstractLoader>& loader)>;
using DownloadDelegate = std::function<void(DownloadStatus status, const std::string& url)>;
// The body on Success; null otherwise.
using DownloadBytesDelegate = std::function<void(DownloadStatus status, engine::ByteBuffer obj)>;
using DownloadStringDelegate = std::function<void(DownloadStatus status, const std::string& obj)>;
using DownloadProgressDelegate = std::function<void(DownloadStatus status, float progress)>;
using DownloadGroupProgressDelegate = std::function<void(float progress)>;
using DownloadResProgressDelegate = std::function<void(const std::string& key, float progress)>;

}  // namespace orv
