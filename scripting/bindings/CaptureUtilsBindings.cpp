/*
 * Gives Lua camera captures either as a texture or as stored image files. Capture returns its
 * texture directly, while the JPEG and PNG variants report through a callback. That callback is a
 * Lua function wrapped in a C++ delegate before the capture starts.
 */
#include <optional>
#include <string>
#include <vector>

#include "engine/assets/CreatedAssets.h"
#include "engine/render/Camera.h"
#include "platform/CaptureUtils.h"
#include "scripting/bind/EngineValues.h"
#include "scripting/bind/LuaRef.h"
#include "scripting/bind/ObjectStack.h"
#include "scripting/bindings/Bindings.h"

namespace orv {

namespace {

using bind::LuaFunction;
using S = const std::string&;

// Adapts an optional Lua callback to the delegate type that CaptureUtils expects.
CaptureUtils::CaptureDelegate ToCaptureDelegate(const LuaFunction& function) {
    // A script may leave the callback out; the empty delegate then stands for no callback.
    if (!function.Valid()) {
        return {};
    }
    // The function is captured by value, because the delegate can outlive the argument it was made
    // from. The bytes are optional, so the Lua side must be ready for a call without them.
    return [function](const std::string& md5, const std::optional<engine::Bytes>& bytes) {
        function.Call(md5, bytes);
    };
}

}  // namespace

void BindCaptureUtils(bind::Registry& registry) {
    using Cams = const std::vector<engine::Camera*>&;
    registry.StaticClass("CaptureUtils", "Captures of what cameras render.")
        .Static(
            "Capture",
            [](const engine::Rect& rect, Cams cams, int depth, engine::TextureFormat format) {
                // The texture is newly made for the script, so it passes through
                // CreatedAssets::Keep before it is returned.
                return engine::CreatedAssets::Keep(
                    CaptureUtils::Capture(rect, cams, depth, format));
            },
            "Renders cameras into a screen-sized target; a texture of rect of it.")
        .Static(
            "CaptureJPG",
            [](const engine::Rect& rect, Cams cams, int depth, S name, const LuaFunction& f) {
                CaptureUtils::CaptureJPG(rect, cams, depth, name, ToCaptureDelegate(f));
            },
            "Stores a JPEG capture; calls back with (md5, bytes).")
        .Static(
            "CapturePNG",
            [](const engine::Rect& rect, Cams cams, int depth, S name, const LuaFunction& f) {
                CaptureUtils::CapturePNG(rect, cams, depth, name, ToCaptureDelegate(f));
            },
            "Stores a PNG capture; calls back with (md5, bytes).")
        .Static("CaptureScreenPNG", &CaptureUtils::CaptureScreenPNG,
                "Stores the next presented frame, UI included, as a PNG data file.");
}

}  // namespace orv
