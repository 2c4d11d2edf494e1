/*
 * Tests a requested width and height against the device's current SystemInfo::maxTextureSize, both
 * ends included, and words the refusal; on success `error` is left as it was.
 */
#include "engine/assets/TextureSize.h"

#include "engine/Format.h"
#include "engine/SystemInfo.h"

namespace orv::engine {

int MaxTextureSide() {
    return SystemInfo::maxTextureSize;
}

bool CheckTextureSize(int width, int height, std::string& error) {
    const int most = MaxTextureSide();
    if (width >= 1 && height >= 1 && width <= most && height <= most) {
        return true;
    }
    error = Format("{0}x{1} is not a texture size the device makes (each side 1 to {2})", width,
                   height, most);
    return false;
}

}  // namespace orv::engine
