#pragma once
// The base of every texture: a size in pixels.

#include "engine/Object.h"

namespace orv::engine {

class Texture : public Object {
    ORV_TYPE(Texture, Object)
public:
    int Width() const { return _width; }
    int Height() const { return _height; }

protected:
    int _width = 0;
    int _height = 0;
};

}  // namespace orv::engine
