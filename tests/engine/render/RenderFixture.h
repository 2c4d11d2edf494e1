#pragma once
// Shared pieces of the rendering tests: a small target, an orthographic
// view down +z over world x and y in -1..1, quads and pixel reads.

#include <memory>
#include <vector>

#include "engine/render/DrawRequest.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/RenderView.h"

namespace orv::engine::test {

constexpr int kSide = 64;

// Looks down +z from the origin; world x, y in -1..1 fill the target.
inline View OrthoView(RenderTexture& target, int cullingMask = -1) {
    View view;
    view.target = &target.Target();
    view.viewport = {0, 0, target.Width(), target.Height()};
    view.worldToCamera = Matrix4x4::Scale({1, 1, -1});
    view.projection = Matrix4x4::Ortho(-1, 1, -1, 1, 0.1f, 100.0f);
    view.cullingMask = cullingMask;
    view.clearColor = Color(0, 0, 0, 1);
    return view;
}

inline std::shared_ptr<DrawGeometry> Quad(float x0, float y0, float x1, float y1, float z,
                                          Color32 color = {255, 255, 255, 255}) {
    auto quad = std::make_shared<DrawGeometry>();
    quad->vertices = {{{x0, y0, z}, {0, 0}, color},
                      {{x1, y0, z}, {1, 0}, color},
                      {{x1, y1, z}, {1, 1}, color},
                      {{x0, y1, z}, {0, 1}, color}};
    quad->indices = {0, 1, 2, 0, 2, 3};
    return quad;
}

// Collects and draws one view.
inline void Render(const View& view) {
    DrawList list;
    CollectView(view, list);
    DrawView(view, list);
}

// The pixel at the centre of world point (x, y) in an OrthoView target.
inline Color32 PixelAt(const RenderTexture& target, float x, float y) {
    return target.GetPixel32(static_cast<int>((x + 1) * 0.5f * target.Width()),
                             static_cast<int>((y + 1) * 0.5f * target.Height()));
}

struct SubmissionsCleared {
    ~SubmissionsCleared() { DrawSubmissions::Clear(); }
};

}  // namespace orv::engine::test
