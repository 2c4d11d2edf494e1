#pragma once
// The OpenGL ES 3.0 device. Only this folder includes GL or EGL headers.

#include <memory>

#include "engine/render/RenderDevice.h"

namespace orv::engine::gl {

// Starts EGL on Mesa's surfaceless platform with an OpenGL ES 3.0 context
// and returns a device drawing into framebuffer objects. Throws
// RenderDeviceError naming the step that failed.
std::unique_ptr<RenderDevice> CreateHeadlessDevice();

// A device on the context the window made current; Present copies the
// screen into the window's default framebuffer and swaps.
std::unique_ptr<RenderDevice> CreateWindowDevice(std::shared_ptr<WindowPresenter> window);

}  // namespace orv::engine::gl
