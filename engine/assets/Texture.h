#pragma once
// The base of every texture: a size in pixels, and its copy on the device.

#include "engine/Object.h"

namespace orv::engine {

class DeviceTexture;

class Texture : public Object {
    ORV_TYPE(Texture, Object)
public:
    int Width() const { return _width; }
    int Height() const { return _height; }

    // The device copy drawing samples, made or refreshed on first use after
    // a change (main thread); null for a texture with no pixels.
    virtual const DeviceTexture* OnDevice() const { return nullptr; }

protected:
    int _width = 0;
    int _height = 0;
};

}  // namespace orv::engine
