#include "engine/render/ReadPixels.h"

#include <cmath>

#include "engine/render/RenderTexture.h"

namespace orv::engine {

bool ReadPixels(Texture2D& texture, const Rect& source, int destX, int destY) {
    RenderTexture* target = RenderTexture::active.Get();
    if (!target) {
        return false;
    }
    std::vector<Color32> pixels = texture.GetPixels32();
    const int x0 = static_cast<int>(std::floor(source.xMin()));
    const int y0 = static_cast<int>(std::floor(source.yMin()));
    const int width = static_cast<int>(std::round(std::fabs(source.width)));
    const int height = static_cast<int>(std::round(std::fabs(source.height)));
    for (int y = 0; y < height; ++y) {
        const int ty = destY + y;
        const int sy = y0 + y;
        if (ty < 0 || ty >= texture.Height() || sy < 0 || sy >= target->Height()) {
            continue;
        }
        for (int x = 0; x < width; ++x) {
            const int tx = destX + x;
            const int sx = x0 + x;
            if (tx < 0 || tx >= texture.Width() || sx < 0 || sx >= target->Width()) {
                continue;
            }
            pixels[static_cast<std::size_t>(ty) * texture.Width() + tx] =
                target->GetPixel32(sx, sy);
        }
    }
    return texture.SetPixels32(std::move(pixels));
}

}  // namespace orv::engine
