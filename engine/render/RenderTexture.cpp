/*
 * Backs a texture with a device target that comes into being on first use, and keeps one pool of
 * temporary textures. Filling, reading back and sampling all go through Target(), so any of them
 * may create the target. The pool holds shared ownership and hands out raw pointers. Releasing a
 * temporary only flips its flag, so the next holder may find old pixels in it and has to clear or
 * overwrite them.
 */
#include "engine/render/RenderTexture.h"

#include <algorithm>
#include <set>

#include "engine/assets/TextureSize.h"

namespace orv::engine {

namespace {

// Holds just the formats switched off, so an empty set means that every format is supported.
std::set<RenderTextureFormat>& Unsupported() {
    static std::set<RenderTextureFormat> formats;
    return formats;
}

struct PoolEntry {
    std::shared_ptr<RenderTexture> texture;
    bool inUse = false;
};

std::vector<PoolEntry>& Pool() {
    static std::vector<PoolEntry> pool;
    return pool;
}

}  // namespace

RenderTexture::RenderTexture(int width, int height, int depth, RenderTextureFormat format,
                             RenderTextureReadWrite readWrite)
    : _depth(depth), _format(format), _readWrite(readWrite) {
    _width = std::clamp(width, 0, MaxTextureSide());
    _height = std::clamp(height, 0, MaxTextureSide());
}

DeviceTarget& RenderTexture::Target() const {
    // The handle is mutable, so const readers such as Pixels() can create the target too.
    if (!_target.Get()) {
        _target.Reset(RenderDevice::Get().CreateTarget(_width, _height, _depth));
    }
    return *_target.Get();
}

void RenderTexture::Fill(const Color32& color) {
    RenderDevice& device = RenderDevice::Get();
    device.BeginPass(Target(), {0, 0, _width, _height});
    const Color fill(color);
    device.Clear(&fill, _depth > 0);
}

std::vector<Color32> RenderTexture::Pixels() const {
    // The cast comes before the product, so the count is computed in size_t. A zero side gives an
    // empty vector and the device is not touched.
    std::vector<Color32> pixels(static_cast<std::size_t>(_width) * _height);
    if (!pixels.empty()) {
        RenderDevice::Get().ReadPixels(Target(), {0, 0, _width, _height}, pixels.data());
    }
    return pixels;
}

Color32 RenderTexture::GetPixel32(int x, int y) const {
    if (x < 0 || y < 0 || x >= _width || y >= _height) {
        return {};
    }
    Color32 pixel;
    RenderDevice::Get().ReadPixels(Target(), {x, y, 1, 1}, &pixel);
    return pixel;
}

const DeviceTexture* RenderTexture::OnDevice() const {
    if (_width <= 0 || _height <= 0) {
        return nullptr;
    }
    return &Target().ColorTexture();
}

RenderTexture* RenderTexture::GetTemporary(int width, int height, int depth,
                                           RenderTextureFormat format) {
    for (PoolEntry& entry : Pool()) {
        RenderTexture& texture = *entry.texture;
        // The match is exact: RenderPhase asks for depth 24 for the camera's image and 0 for the
        // hook's input, so those two never share an entry.
        if (!entry.inUse && !texture.Destroyed() && texture.Width() == width &&
            texture.Height() == height && texture.Depth() == depth && texture.Format() == format) {
            entry.inUse = true;
            return &texture;
        }
    }
    // Destroyed entries are dropped here, after the loop, as erasing inside it would invalidate
    // its iterators.
    std::erase_if(Pool(), [](const PoolEntry& e) { return e.texture->Destroyed(); });
    auto texture = std::make_shared<RenderTexture>(width, height, depth, format);
    texture->SetName("TempBuffer");
    Pool().push_back({texture, true});
    return texture.get();
}

void RenderTexture::ReleaseTemporary(RenderTexture* texture) {
    // Null or a texture from outside the pool matches no entry, so the call does nothing.
    for (PoolEntry& entry : Pool()) {
        if (entry.texture.get() == texture) {
            entry.inUse = false;
        }
    }
}

int RenderTexture::TemporaryCount() {
    return static_cast<int>(Pool().size());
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
