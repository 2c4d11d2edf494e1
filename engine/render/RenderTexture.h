#pragma once
// A texture that cameras render into: a target on the device, made on
// first use. Pixel (0, 0) is the bottom-left one. The creator owns it and
// destroys it when done; GetTemporary/ReleaseTemporary pool them.

#include <memory>
#include <vector>

#include "engine/assets/Texture.h"
#include "engine/math/Color.h"
#include "engine/render/RenderDevice.h"

namespace orv::engine {

enum class RenderTextureFormat { ARGB32 = 0, Depth = 1, ARGBHalf = 2, RGB565 = 4, ARGB4444 = 5 };
enum class RenderTextureReadWrite { Default = 0, Linear = 1, sRGB = 2 };

class RenderTexture final : public Texture {
    ORV_TYPE(RenderTexture, Texture)
public:
    RenderTexture() = default;
    // Sizes are clamped to 0..MaxTextureSide(); depth is the depth buffer's bits.
    RenderTexture(int width, int height, int depth,
                  RenderTextureFormat format = RenderTextureFormat::ARGB32,
                  RenderTextureReadWrite readWrite = RenderTextureReadWrite::Default);

    int Depth() const { return _depth; }
    RenderTextureFormat Format() const { return _format; }
    RenderTextureReadWrite ReadWrite() const { return _readWrite; }

    // The device target (made now if it was not).
    DeviceTarget& Target() const;
    bool IsCreated() const { return _target.Get() != nullptr; }
    void Create() const { Target(); }
    // Frees the device target; the next use makes a new, clear one.
    void Release() { _target.Reset(); }

    void Fill(const Color32& color);
    // Row by row from the bottom (read back from the device).
    std::vector<Color32> Pixels() const;
    // Out-of-range coordinates read clear.
    Color32 GetPixel32(int x, int y) const;

    const DeviceTexture* OnDevice() const override;

    // The target that reads of pixels come from; null is the screen.
    static inline Ref<RenderTexture> active;

    // A pooled texture of that size, depth and format: one released before
    // is handed out again. Pair every call with ReleaseTemporary.
    static RenderTexture* GetTemporary(int width, int height, int depth = 0,
                                       RenderTextureFormat format = RenderTextureFormat::ARGB32);
    static void ReleaseTemporary(RenderTexture* texture);
    // Pooled textures, in use or not.
    static int TemporaryCount();

    // Whether the device can render into the format (all by default; tests
    // switch formats off).
    static bool SupportsFormat(RenderTextureFormat format);
    static void SetFormatSupported(RenderTextureFormat format, bool supported);

private:
    int _depth = 0;
    RenderTextureFormat _format = RenderTextureFormat::ARGB32;
    RenderTextureReadWrite _readWrite = RenderTextureReadWrite::Default;
    mutable DeviceHandle<DeviceTarget> _target;
};

}  // namespace orv::engine
