#pragma once
// Renders one view: what a camera sees, drawn into a target. The frame is
// built as data first (a DrawList of the scene's visible renderers and the
// submitted draws the view's culling mask holds, culled by their bounds
// against the view's frustum), then cleared, sorted, batched and executed.

#include <optional>
#include <string>

#include "engine/math/Color.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/Vector3.h"
#include "engine/render/DrawList.h"
#include "engine/render/RenderDevice.h"

namespace orv::engine {

class Camera;
class Shader;

struct View {
    DeviceTarget* target = nullptr;
    PixelRect viewport;
    Matrix4x4 worldToCamera = Matrix4x4::identity;
    Matrix4x4 projection = Matrix4x4::identity;
    // Culls against this; unset uses projection * worldToCamera.
    std::optional<Matrix4x4> culling;
    Vector3 position;
    Vector3 forward{0, 0, 1};
    int cullingMask = -1;
    // The camera it renders for (requests meant for another skip it).
    const Camera* camera = nullptr;
    // With a replacement shader, every draw whose shader has the same value
    // of `replacementTag` (any draw for an empty tag) draws with its program
    // and the others are skipped.
    const Shader* replacementShader = nullptr;
    std::string replacementTag;
    // What to clear first: the colour when set, depth when asked.
    std::optional<Color> clearColor;
    bool clearDepth = true;
};

// True when the box lies wholly outside one of the frustum's planes.
bool OutsideFrustum(const Matrix4x4& viewProjection, const Bounds& bounds);

// Collects the view's draws into `list` (cleared first) and sorts them.
void CollectView(const View& view, DrawList& list);
// Clears the view and executes `list` into it.
void DrawView(const View& view, DrawList& list);

}  // namespace orv::engine
