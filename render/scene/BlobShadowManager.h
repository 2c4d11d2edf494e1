#pragma once
// The blob-shadow package's global switches, as the scene toolbox sets them:
// the projection direction shared by every blob shadow, whether their
// eye-texture shader is on, whether the shadow camera draws, and whether
// blob shadows show at all. Projectors read them. Class-wide, as the
// package's manager is; main thread only.

#include "engine/math/Vector3.h"

namespace orv::render {

class BlobShadowManager {
public:
    static inline engine::Vector3 GlobalProjectionDir{0, -1, 0};
    static inline bool EyeTextureShader = false;
    static inline bool ShadowCameraEnabled = true;
    static inline bool ShadowsEnabled = true;

    static void Reset() {
        GlobalProjectionDir = {0, -1, 0};
        EyeTextureShader = false;
        ShadowCameraEnabled = true;
        ShadowsEnabled = true;
    }
};

}  // namespace orv::render
