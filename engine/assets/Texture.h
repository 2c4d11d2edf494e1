#pragma once
// The base of every texture: a size in pixels, and its copy on the device.

#include "engine/Object.h"

namespace orv::engine {

class DeviceTexture;

enum class TextureWrapMode { Repeat = 0, Clamp = 1, Mirror = 2 };
enum class FilterMode { Point = 0, Bilinear = 1, Trilinear = 2 };

class Texture : public Object {
    ORV_TYPE(Texture, Object)
public:
    int Width() const { return _width; }
    int Height() const { return _height; }

    // How drawing samples it; clamp-to-edge and bilinear unless set (atlas
    // pages and glyphs must not bleed across their edges). Trilinear samples
    // as bilinear: textures have no mip levels.
    TextureWrapMode wrapMode = TextureWrapMode::Clamp;
    FilterMode filterMode = FilterMode::Bilinear;
    int anisoLevel = 1;

    // The device copy drawing samples, made or refreshed on first use after
    // a change (main thread); null for a texture with no pixels.
    virtual const DeviceTexture* OnDevice() const { return nullptr; }

protected:
    int _width = 0;
    int _height = 0;
};

}  // namespace orv::engine
