#pragma once
// Captures of what cameras render, as a texture or as an encoded image file
// in the data directory with its digest. Class-wide; main thread only.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/Bytes.h"
#include "engine/assets/Texture2D.h"
#include "engine/math/Rect.h"

namespace orv::engine {
class Camera;
}

namespace orv {

class CaptureUtils {
public:
    // (md5 of the encoded bytes, the bytes); ("", nothing) when there is no
    // image to store.
    using CaptureDelegate =
        std::function<void(const std::string& md5, const std::optional<engine::Bytes>& bytes)>;

    // Renders the cameras (missing ones skipped) into a screen-sized target
    // with a bufferDepth-bit depth buffer and reads rect of it into a new
    // texture of the format; the caller owns it.
    static std::shared_ptr<engine::Texture2D> Capture(const engine::Rect& rect,
                                                      const std::vector<engine::Camera*>& cams,
                                                      int bufferDepth,
                                                      engine::TextureFormat format);
    // Capture, encode, write the bytes to the data file `name`
    // (FileUtils::WriteFile) and call back; the callback comes also when
    // nothing could be encoded or written, with an empty digest.
    static void CaptureJPG(const engine::Rect& rect, const std::vector<engine::Camera*>& cams,
                           int bufferDepth, const std::string& name,
                           const CaptureDelegate& callback);
    static void CapturePNG(const engine::Rect& rect, const std::vector<engine::Camera*>& cams,
                           int bufferDepth, const std::string& name,
                           const CaptureDelegate& callback);
    // The next frame as presented on the screen (everything the frame drew,
    // UI included) stored as a PNG in the data file `name` right after it is
    // presented. No callback: a restart may come before the frame ends.
    static void CaptureScreenPNG(const std::string& name);
};

}  // namespace orv
