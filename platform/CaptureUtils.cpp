/*
 * Renders cameras off screen or reads the presented screen, encodes the pixels as JPEG or PNG and
 * stores them in a data file. The camera path goes from CaptureAndStore through Capture into
 * Store; the screen path waits for a present event and then enters Store directly, so both share
 * one place for encoding, writing and error handling. On both storing paths the texture is
 * temporary and is destroyed once Store returns.
 */
#include "platform/CaptureUtils.h"

#include <filesystem>
#include <memory>

#include "core/log/OrvLog.h"
#include "engine/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/ReadPixels.h"
#include "engine/render/RenderPhase.h"
#include "engine/render/RenderTexture.h"
#include "platform/OrvUtils.h"
#include "platform/sdk/CameraRender.h"
#include "res/FileUtils.h"

namespace orv {

namespace {

// The digest and the bytes are filled only after the write succeeded, so callback gets both or
// neither. An empty encoding skips the write and still reaches callback.
void Store(const engine::Texture2D& texture, bool jpeg, const std::string& name,
           const CaptureUtils::CaptureDelegate& callback) {
    engine::Bytes bytes = jpeg ? texture.EncodeToJPG() : texture.EncodeToPNG();
    std::string md5;
    std::optional<engine::Bytes> stored;
    if (!bytes.empty()) {
        try {
            FileUtils::WriteFile(name, bytes);
            md5 = OrvUtils::CalcMD5(bytes);
            // Moved last: the write and the digest both need the content.
            stored = std::move(bytes);
        } catch (const std::filesystem::filesystem_error& error) {
            // A capture that was not stored is reported as no capture.
            OrvLog::Error("CaptureUtils", "cannot write {0}: {1}", name, error.what());
        }
    }
    if (callback) {
        callback(md5, stored);
    }
}

void CaptureAndStore(const engine::Rect& rect, const std::vector<engine::Camera*>& cams,
                     int bufferDepth, const std::string& name, bool jpeg,
                     const CaptureUtils::CaptureDelegate& callback) {
    // JPEG has no alpha channel, so three channels are enough; PNG keeps the alpha.
    auto texture =
        CaptureUtils::Capture(rect, cams, bufferDepth,
                              jpeg ? engine::TextureFormat::RGB24 : engine::TextureFormat::RGBA32);
    Store(*texture, jpeg, name, callback);
    engine::Object::DestroyImmediate(texture.get());
}

}  // namespace

std::shared_ptr<engine::Texture2D> CaptureUtils::Capture(const engine::Rect& rect,
                                                         const std::vector<engine::Camera*>& cams,
                                                         int bufferDepth,
                                                         engine::TextureFormat format) {
    auto target = std::make_shared<engine::RenderTexture>(engine::Screen::width,
                                                          engine::Screen::height, bufferDepth);
    return RenderCamerasAndRead(target, cams, rect, format, false);
}

void CaptureUtils::CaptureJPG(const engine::Rect& rect, const std::vector<engine::Camera*>& cams,
                              int bufferDepth, const std::string& name,
                              const CaptureDelegate& callback) {
    CaptureAndStore(rect, cams, bufferDepth, name, true, callback);
}

void CaptureUtils::CapturePNG(const engine::Rect& rect, const std::vector<engine::Camera*>& cams,
                              int bufferDepth, const std::string& name,
                              const CaptureDelegate& callback) {
    CaptureAndStore(rect, cams, bufferDepth, name, false, callback);
}

void CaptureUtils::CaptureScreenPNG(const std::string& name) {
    // The listener needs its own handle to remove itself, but the handle exists only once
    // AddPresentListener has returned. The shared box is filled then and read when the frame is
    // presented.
    auto handle = std::make_shared<EventHandle>(0);
    *handle = engine::RenderPhase::AddPresentListener([name, handle](int) {
        // Removed on its first call, so one request stores one frame.
        engine::RenderPhase::RemovePresentListener(*handle);
        const auto texture = engine::ReadScreen();
        Store(*texture, false, name, {});
        engine::Object::DestroyImmediate(texture.get());
    });
}

}  // namespace orv
