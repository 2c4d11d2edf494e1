#pragma once
// A camera: what it clears to, its order among cameras and where it renders
// (a render texture, or the screen when it has none). The engine draws no
// geometry: rendering runs the camera callbacks of the behaviours on the
// camera's object and clears the target as the clear flags say.

#include "engine/Behaviour.h"
#include "engine/math/Color.h"
#include "engine/render/RenderTexture.h"

namespace orv::engine {

enum class CameraClearFlags { Skybox = 1, SolidColor = 2, Depth = 3, Nothing = 4 };

class Camera : public Behaviour {
    ORV_TYPE(Camera, Behaviour)
public:
    // The colour a camera clears to (a sky colour counts as the same).
    Color backgroundColor{0.192f, 0.302f, 0.475f, 0.0f};
    CameraClearFlags clearFlags = CameraClearFlags::Skybox;
    float depth = 0.0f;
    int cullingMask = -1;
    Ref<RenderTexture> targetTexture;

    // Renders one frame now: OnPreCull, OnPreRender, the clear, then
    // OnPostRender. Works on a disabled camera too, as the platform's does.
    void Render();
};

}  // namespace orv::engine
