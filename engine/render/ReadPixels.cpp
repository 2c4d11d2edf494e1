#include "engine/render/ReadPixels.h"

#include <cmath>

#include "engine/render/RenderTexture.h"

namespace orv::engine {

bool ReadPixels(Texture2D& texture, const Rect& source, int destX, int destY) {
    if (texture.Width() <= 0 || texture.Height() <= 0) {
        return false;
    }
    RenderTexture* active = RenderTexture::active.Get();
    const DeviceTarget& target = active ? active->Target() : ScreenTarget();
    const PixelRect rect{static_cast<int>(std::floor(source.xMin())),
                         static_cast<int>(std::floor(source.yMin())),
                         static_cast<int>(std::round(std::fabs(source.width))),
                         static_cast<int>(std::round(std::fabs(source.height)))};
    if (rect.width <= 0 || rect.height <= 0) {
        return true;
    }
    std::vector<Color32> read(static_cast<std::size_t>(rect.width) * rect.height);
    RenderDevice::Get().ReadPixels(target, rect, read.data());
    std::vector<Color32> pixels = texture.GetPixels32();
    for (int y = 0; y < rect.height; ++y) {
        const int ty = destY + y;
        const int sy = rect.y + y;
        if (ty < 0 || ty >= texture.Height() || sy < 0 || sy >= target.Height()) {
            continue;
        }
        for (int x = 0; x < rect.width; ++x) {
            const int tx = destX + x;
            const int sx = rect.x + x;
            if (tx < 0 || tx >= texture.Width() || sx < 0 || sx >= target.Width()) {
                continue;
            }
            pixels[static_cast<std::size_t>(ty) * texture.Width() + tx] =
                read[static_cast<std::size_t>(y) * rect.width + x];
        }
    }
    return texture.SetPixels32(std::move(pixels));
}

}  // namespace orv::engine
