#pragma once
// A texture that cameras render into. The engine draws no geometry, so its
// pixels only ever hold what the cameras cleared them to. Pixel (0, 0) is the
// bottom-left one. The creator owns it and destroys it when done.

#include <memory>
#include <vector>

#include "engine/assets/Texture.h"
#include "engine/math/Color.h"

namespace orv::engine {

enum class RenderTextureFormat { ARGB32 = 0, Depth = 1, ARGBHalf = 2, RGB565 = 4, ARGB4444 = 5 };

class RenderTexture final : public Texture {
    ORV_TYPE(RenderTexture, Texture)
public:
    RenderTexture() = default;
    // Sizes are clamped to 0..16384; depth is the depth buffer's bits.
    RenderTexture(int width, int height, int depth,
                  RenderTextureFormat format = RenderTextureFormat::ARGB32);

    int Depth() const { return _depth; }
    RenderTextureFormat Format() const { return _format; }

    void Fill(const Color32& color);
    // Row by row from the bottom.
    const std::vector<Color32>& Pixels() const { return _pixels; }
    // Out-of-range coordinates read clear.
    Color32 GetPixel32(int x, int y) const;

    // The target that reads of pixels come from; null is the screen.
    static inline Ref<RenderTexture> active;

    // Whether the device can render into the format (all by default; tests
    // switch formats off).
    static bool SupportsFormat(RenderTextureFormat format);
    static void SetFormatSupported(RenderTextureFormat format, bool supported);

private:
    int _depth = 0;
    RenderTextureFormat _format = RenderTextureFormat::ARGB32;
    std::vector<Color32> _pixels;
};

}  // namespace orv::engine
