/*
 * Copies a rectangle of the active target, or of the screen, into a texture's pixels. The
 * rectangle is first cut to what both sides hold, then read from the device and merged row by row.
 * ReadScreen uses the same path after setting the active target aside.
 */
#include "engine/render/ReadPixels.h"

#include <algorithm>
#include <cmath>

#include "engine/Screen.h"
#include "engine/render/RenderTexture.h"

namespace orv::engine {

bool ReadPixels(Texture2D& texture, const Rect& source, int destX, int destY) {
    if (texture.Width() <= 0 || texture.Height() <= 0) {
        return false;
    }
    RenderTexture* active = RenderTexture::active.Get();
    const DeviceTarget& target = active ? active->Target() : ScreenTarget();
    // Only the part inside both the target and the texture is read, so a
    // huge rectangle from a script costs nothing extra.
    using Wide = long long;
    // Limits the value before the cast, because converting a double outside the integer's range is
    // undefined. The wide type leaves room for the sums below.
    auto clampWide = [](double v) { return static_cast<Wide>(std::clamp(v, -1.0e9, 1.0e9)); };
    const Wide x0 = clampWide(std::floor(source.xMin()));
    const Wide y0 = clampWide(std::floor(source.yMin()));
    const Wide w = clampWide(std::round(std::fabs(source.width)));
    const Wide h = clampWide(std::round(std::fabs(source.height)));
    const Wide dx = destX;
    const Wide dy = destY;
    // Target column x lands in texture column dx + x - x0, which gives the third limit here and
    // for the right edge. With x0 = -10, w = 100, dx = 5, a 64-wide texture and a 1920-wide
    // target, left is 0 and right is min(90, 1920, 49) = 49.
    const Wide left = std::max({x0, Wide{0}, x0 - dx});
    const Wide bottom = std::max({y0, Wide{0}, y0 - dy});
    const Wide right = std::min({x0 + w, Wide{target.Width()}, x0 + texture.Width() - dx});
    const Wide top = std::min({y0 + h, Wide{target.Height()}, y0 + texture.Height() - dy});
    // No overlap is still a success, and the texture is left untouched.
    if (right <= left || top <= bottom) {
        return true;
    }
    // Everything below is inside both: plain ints from here.
    destX = static_cast<int>(dx + left - x0);
    destY = static_cast<int>(dy + bottom - y0);
    const PixelRect rect{static_cast<int>(left), static_cast<int>(bottom),
                         static_cast<int>(right - left), static_cast<int>(top - bottom)};
    std::vector<Color32> read(static_cast<std::size_t>(rect.width) * rect.height);
    RenderDevice::Get().ReadPixels(target, rect, read.data());
    // Starts from the current pixels, so those outside the rectangle keep their values when the
    // whole array is written back.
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

std::shared_ptr<Texture2D> ReadScreen() {
    auto texture =
        std::make_shared<Texture2D>(Screen::width, Screen::height, TextureFormat::RGBA32);
    // Holds the active target while it is set to null, which makes ReadPixels choose the screen,
    // and puts it back afterwards.
    const Ref<RenderTexture> active = RenderTexture::active;
    RenderTexture::active = nullptr;
    ReadPixels(*texture,
               Rect(0, 0, static_cast<float>(Screen::width), static_cast<float>(Screen::height)), 0,
               0);
    RenderTexture::active = active;
    return texture;
}

}  // namespace orv::engine
