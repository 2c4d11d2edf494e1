#pragma once
// The graphics device: the one seam between the render layer and the
// graphics API. Everything above it (cameras, renderers, the draw list, the
// UI toolkit's draw calls) speaks in the generic terms below; the only
// implementation is OpenGL ES 3.0 in engine/render/gl/, headless on EGL's
// surfaceless platform unless a window installs its own context.
//
// Coordinates: targets and viewports in pixels from the bottom left; vertex
// positions go through DeviceDraw::matrix into clip space (depth -1..1).
// Main thread only: the graphics context is current there.

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/math/Vector4.h"

namespace orv::engine {

// The vertex layout of every draw.
struct DrawVertex {
    Vector3 position;
    Vector2 uv;
    Color32 color{255, 255, 255, 255};
};

// What the lit scene program reads per vertex besides DrawVertex, in a
// stream of its own so that other draws stay small: lightmap coordinates
// (already scaled and offset into the renderer's area) and the world normal.
struct LitVertex {
    Vector2 uv2;
    Vector3 normal;
};

// A rectangle of pixels from the bottom left.
struct PixelRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool operator==(const PixelRect&) const = default;
};

// The built-in GPU programs. Shaders (engine/assets/Shader.h) name one.
enum class DeviceProgram {
    Unlit,             // texture times tint colour, opaque
    UnlitTransparent,  // texture times tint times vertex colour, blended
    Sprite,            // texture times vertex colour, premultiplied by the renderer's tint
    VertexColor,       // vertex colour only (lines)
    UiClip,            // texture times vertex colour, soft-clipped by _ClipRange0/_ClipArgs0
    UiClip2,           // two nested clip regions (_ClipRange1/_ClipArgs1)
    UiClip3,           // three nested clip regions
    UiEffect,          // one clip region, _FillColor by _FillPhase, a circle cut at
                       // _ClipCenter with _ClipRadius, times _SystemAlpha
    Flat,              // one colour, _FlatColor (black): casters drawn as shadows
    Fallback,          // magenta, for shaders that cannot be found
    // Screen and scene effects (GlslEffects.cpp):
    ShadowProjector,  // multiplies _ShadowColor / 255 where _ShadowTex, seen through
                      // _GlobalProjector, holds a caster
    Water,            // _Color, times _ReflectionTex at the pixel's screen point
                      // while the keyword USE_REFLECTION is on
    RadialBlur,       // pass 0: samples toward _Center, _SampleDistance apart
    RadialBlurBlend,  // pass 1: sharp to _BlurTex by distance from _Center * _Intensity
    BloomPrefilter,   // what is brighter than _Threshold
    Blur,             // five taps along _BlurDirection (uv units)
    PostComposite,    // exposure (2^_Exposure), _BloomTex added, vignette
    // Depth of field over _CameraDepthTexture (a circle of confusion per
    // pixel from _DofParams, linearised with _ZBufferParams/_OrthoParams):
    DofPrefilter,  // colour, and the signed circle in alpha
    DofBokeh,      // a disc gather by each circle, near and far apart
    // The lit scene program (GlslLit.cpp): texture times _Color, lit by the
    // renderer's lightmap and shadow mask, its light probe or the ambient
    // light, darkened by cloud shadows (FULL_SCENE_CLOUDSHADOW), mixed with
    // the reflection cube by _Reflectivity (not IN_REFLECTION), then fogged.
    Lit,
};

// Multiply: the destination times the source colour (projected shadows).
enum class BlendMode { Opaque, Alpha, Additive, Premultiplied, Multiply };

// Which faces are not drawn; "front" faces wind counter-clockwise on screen.
enum class CullMode { Off, Front, Back };

// A pixel format on the device: four 8-bit channels, or alpha only (sampled
// as white with that alpha).
enum class DeviceFormat { RGBA8, Alpha8 };

// A named uniform value: programs read what they declare and ignore the rest.
struct ShaderValue {
    std::string name;
    Vector4 value;
};
struct ShaderMatrix {
    std::string name;
    Matrix4x4 value;
};

class DeviceTexture;
// A texture a program samples besides "_MainTex"; null samples clear.
struct ShaderTexture {
    std::string name;
    const DeviceTexture* texture = nullptr;
};

// A texture on the device; freed (on the device) when destroyed.
class DeviceTexture {
public:
    virtual ~DeviceTexture() = default;
    int Width() const { return _width; }
    int Height() const { return _height; }

protected:
    int _width = 0;
    int _height = 0;
};

// Something to draw into: a colour texture with an optional depth buffer.
class DeviceTarget {
public:
    virtual ~DeviceTarget() = default;
    int Width() const { return _width; }
    int Height() const { return _height; }
    // Its colour pixels, for sampling (Blit, a camera's target texture).
    virtual const DeviceTexture& ColorTexture() const = 0;
    bool HasDepth() const { return _hasDepth; }

protected:
    int _width = 0;
    int _height = 0;
    bool _hasDepth = false;
};

// How a draw samples its main texture.
struct Sampling {
    bool repeat = false;
    bool mirror = false;
    bool point = false;
    bool operator==(const Sampling&) const = default;
};

// One draw: indexed triangles (or lines) with a program and its inputs. The
// spans must stay valid for the call only.
struct DeviceDraw {
    DeviceProgram program = DeviceProgram::Unlit;
    std::span<const DrawVertex> vertices;
    std::span<const std::uint32_t> indices;
    bool lines = false;
    // Vertex position to clip space.
    Matrix4x4 matrix = Matrix4x4::identity;
    // Sampled as "_MainTex"; null samples white.
    const DeviceTexture* mainTexture = nullptr;
    // One per vertex for the lit program, or empty.
    std::span<const LitVertex> lit;
    Sampling sampling;
    BlendMode blend = BlendMode::Opaque;
    bool depthTest = false;
    bool depthWrite = false;
    CullMode cull = CullMode::Off;
    std::span<const ShaderValue> values;
    // Matrix uniforms; those on vertex positions take world space (the
    // positions given).
    std::span<const ShaderMatrix> matrices;
    std::span<const ShaderTexture> textures;
    // Keywords on for this draw: programs that vary by one read it.
    std::span<const std::string> keywords;
};

// What the device did since the counters were last reset.
struct DeviceStats {
    long long drawCalls = 0;
    long long vertices = 0;
    // Changes of program, texture or blend state between consecutive draws.
    long long stateChanges = 0;
    long long textureUploads = 0;
    long long passes = 0;
};

// Thrown once, with the reason, when the graphics API cannot start.
class RenderDeviceError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A window that shows the screen: it owns the graphics context and swaps.
// The engine's window layer implements it; the device only draws.
class WindowPresenter {
public:
    virtual ~WindowPresenter() = default;
    // The drawable size in pixels.
    virtual PixelRect DrawableSize() const = 0;
    // Makes the window's context current on the calling thread.
    virtual void MakeCurrent() = 0;
    // Shows what was drawn into the window's default framebuffer.
    virtual void Swap() = 0;
};

// A device resource held by an engine object. A copy of the object starts
// without one (it uploads its own), so objects stay copyable.
template <class T>
class DeviceHandle {
public:
    DeviceHandle() = default;
    DeviceHandle(const DeviceHandle&) {}
    DeviceHandle& operator=(const DeviceHandle&) {
        _resource.reset();
        return *this;
    }
    T* Get() const { return _resource.get(); }
    void Reset(std::unique_ptr<T> resource = nullptr) { _resource = std::move(resource); }

private:
    std::unique_ptr<T> _resource;
};

class RenderDevice {
public:
    virtual ~RenderDevice() = default;

    // The process's device. The first call starts the headless device (EGL
    // surfaceless on Mesa) unless UseWindow installed a windowed one; throws
    // RenderDeviceError with the reason when it cannot start.
    static RenderDevice& Get();
    // True once a device is running (Get has succeeded).
    static bool Started();
    // Starts the device on the graphics context the window made current
    // (an OpenGL ES 3.0 context); Present then copies the screen into the
    // window and swaps. Replaces a running headless device; every device
    // resource made before must be gone.
    static void UseWindow(std::shared_ptr<WindowPresenter> window);

    // `pixels` holds width * height pixels row by row from the bottom in the
    // texture's format (4 bytes each for RGBA8, 1 for Alpha8); it may be
    // null: the texture starts transparent black.
    virtual std::unique_ptr<DeviceTexture> CreateTexture(int width, int height, DeviceFormat format,
                                                         const void* pixels) = 0;
    virtual void UpdateTexture(DeviceTexture& texture, const void* pixels) = 0;
    // depthBits 0 makes no depth buffer.
    virtual std::unique_ptr<DeviceTarget> CreateTarget(int width, int height, int depthBits) = 0;
    // A texture that holds a target's depth: programs sample the depth
    // buffer's value (0 at the near plane, 1 at the far one) in red, always
    // nearest.
    virtual std::unique_ptr<DeviceTexture> CreateDepthTexture(int width, int height) = 0;
    // Copies the depth buffer of `from` into `to`, a depth texture of the
    // same size; false (nothing copied) when `from` has no depth buffer or
    // the sizes differ.
    virtual bool CopyDepth(const DeviceTarget& from, DeviceTexture& to) = 0;
    // The screen: a target that Present shows, resized to width x height.
    virtual DeviceTarget& Screen(int width, int height) = 0;

    // Draws go into `target` inside `viewport` from here on.
    virtual void BeginPass(DeviceTarget& target, const PixelRect& viewport) = 0;
    // Clears the pass's viewport: the colour when given, depth when asked.
    virtual void Clear(const Color* color, bool depth) = 0;
    virtual void Draw(const DeviceDraw& draw) = 0;
    // `out` gets rect.width * rect.height pixels row by row from the bottom;
    // parts outside the target read transparent black.
    virtual void ReadPixels(const DeviceTarget& target, const PixelRect& rect, Color32* out) = 0;
    // Shows the screen in the window, if there is one; waits for the frame.
    virtual void Present() = 0;

    DeviceStats& Stats() { return _stats; }

protected:
    DeviceStats _stats;
};

// The device's screen at the size of engine::Screen.
DeviceTarget& ScreenTarget();

}  // namespace orv::engine
