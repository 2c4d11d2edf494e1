#pragma once
// Texture sizes from scripts: one the device cannot make is the caller's
// Lua error, raised before anything is allocated.

#include <stdexcept>
#include <string>

#include "engine/assets/TextureSize.h"

namespace orv {

inline void RequireTextureSize(int width, int height) {
    std::string error;
    if (!engine::CheckTextureSize(width, height, error)) {
        throw std::invalid_argument(error);
    }
}

}  // namespace orv
