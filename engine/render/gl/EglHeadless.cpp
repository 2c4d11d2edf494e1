/*
 * Starts an OpenGL ES 3 context with no window or surface and makes it current on the calling
 * thread. The constructor runs the EGL steps in the order they depend on each other: display,
 * initialise, API, config, context, make current. A failing step, apart from the config choice,
 * ends in Fail, which throws with the step's name and EGL's error code.
 */
#include <EGL/egl.h>
#include <EGL/eglext.h>

#include <string>

#include "engine/render/RenderDevice.h"
#include "engine/render/gl/GlContext.h"

namespace orv::engine::gl {

namespace {

// eglGetError reports on this thread's latest EGL call, so Fail has to come straight after the
// failing step. EGL_BAD_ALLOC, for example, prints as 0x3003.
[[noreturn]] void Fail(const std::string& step) {
    throw RenderDeviceError("cannot start OpenGL ES headless (EGL surfaceless on Mesa): " + step +
                            " failed, EGL error 0x" + [] {
                                char hex[16];
                                std::snprintf(hex, sizeof hex, "%04x", eglGetError());
                                return std::string(hex);
                            }());
}

class EglContext final : public GlContext {
public:
    EglContext() {
        // An extension function is looked up at run time, since the EGL library need not export
        // it.
        auto getPlatformDisplay = reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(
            eglGetProcAddress("eglGetPlatformDisplayEXT"));
        if (!getPlatformDisplay) {
            Fail("eglGetPlatformDisplayEXT lookup");
        }
        _display = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
        if (_display == EGL_NO_DISPLAY) {
            Fail("eglGetPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA)");
        }
        EGLint major = 0;
        EGLint minor = 0;
        if (!eglInitialize(_display, &major, &minor)) {
            Fail("eglInitialize");
        }
        // eglCreateContext makes a context for the API bound on this thread, so the binding comes
        // first.
        if (!eglBindAPI(EGL_OPENGL_ES_API)) {
            Fail("eglBindAPI(EGL_OPENGL_ES_API)");
        }
        // No surface at all: drawing goes into framebuffer objects.
        const EGLint configAttributes[] = {EGL_SURFACE_TYPE, 0, EGL_RENDERABLE_TYPE,
                                           EGL_OPENGL_ES3_BIT, EGL_NONE};
        EGLConfig config = EGL_NO_CONFIG_KHR;
        EGLint count = 0;
        // The call can succeed with no match, hence the count test; either way the context is then
        // requested without a config.
        if (!eglChooseConfig(_display, configAttributes, &config, 1, &count) || count < 1) {
            config = EGL_NO_CONFIG_KHR;
        }
        const EGLint contextAttributes[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_CONTEXT_MINOR_VERSION,
                                            0, EGL_NONE};
        _context = eglCreateContext(_display, config, EGL_NO_CONTEXT, contextAttributes);
        if (_context == EGL_NO_CONTEXT) {
            Fail("eglCreateContext (OpenGL ES 3.0)");
        }
        if (!eglMakeCurrent(_display, EGL_NO_SURFACE, EGL_NO_SURFACE, _context)) {
            Fail("eglMakeCurrent (surfaceless)");
        }
    }

    ~EglContext() override {
        if (_display != EGL_NO_DISPLAY) {
            // eglDestroyContext only marks a context that is still current, so it is released
            // first.
            eglMakeCurrent(_display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
            if (_context != EGL_NO_CONTEXT) {
                eglDestroyContext(_display, _context);
            }
            eglTerminate(_display);
        }
    }

private:
    EGLDisplay _display = EGL_NO_DISPLAY;
    EGLContext _context = EGL_NO_CONTEXT;
};

}  // namespace

std::shared_ptr<GlContext> StartHeadlessContext() {
    return std::make_shared<EglContext>();
}

}  // namespace orv::engine::gl
