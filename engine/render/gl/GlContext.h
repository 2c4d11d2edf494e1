#pragma once
// Keeps a graphics context alive while anything made on it exists: the
// device and each of its textures and targets hold one.

#include <memory>

namespace orv::engine::gl {

class GlContext {
public:
    virtual ~GlContext() = default;
};

// EGL surfaceless on Mesa, made current on the calling thread. Throws
// RenderDeviceError with the step that failed.
std::shared_ptr<GlContext> StartHeadlessContext();

}  // namespace orv::engine::gl
