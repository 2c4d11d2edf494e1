#include "engine/render/RenderTexture.h"

#include <algorithm>
#include <set>

namespace orv::engine {

namespace {

constexpr int kMaxSide = 16384;

std::set<RenderTextureFormat>& Unsupported() {
    static std::set<RenderTextureFormat> formats;
    return formats;
}

}  // namespace

RenderTexture::RenderTexture(int width, int height, int depth, RenderTextureFormat format)
    : _depth(depth), _format(format) {
    _width = std::clamp(width, 0, kMaxSide);
    _height = std::clamp(height, 0, kMaxSide);
    _pixels.assign(static_cast<std::size_t>(_width) * static_cast<std::size_t>(_height), Color32());
}

void RenderTexture::Fill(const Color32& color) {
    std::fill(_pixels.begin(), _pixels.end(), color);
}

Color32 RenderTexture::GetPixel32(int x, int y) const {
    if (x < 0 || y < 0 || x >= _width || y >= _height) {
        return {};
    }
    return _pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(_width) +
                   static_cast<std::size_t>(x)];
}

bool RenderTexture::SupportsFormat(RenderTextureFormat format) {
    return Unsupported().count(format) == 0;
}

void RenderTexture::SetFormatSupported(RenderTextureFormat format, bool supported) {
    if (supported) {
        Unsupported().erase(format);
    } else {
        Unsupported().insert(format);
    }
}

}  // namespace orv::engine
