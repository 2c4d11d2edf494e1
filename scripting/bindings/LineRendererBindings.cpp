/*
 * Exposes line renderers to scripts, both their points and their look. The points are reached
 * through the renderer's own methods, one at a time or as a whole list, while widths, colours and
 * flags are bound straight to its members. Point indices count from 0.
 */
#include "engine/render/LineRenderer.h"
#include "scripting/bind/EngineValues.h"
#include "scripting/bindings/Bindings.h"

namespace orv {

void BindLineRenderer(bind::Registry& registry) {
    using engine::LineRenderer;
    // Writes to positionCount go through SetPositionCount, so the renderer's own code handles a
    // change in the number of points; binding the bare member would bypass it. Indices reach
    // SetPosition and GetPosition unchanged, so a line of three points uses 0, 1 and 2.
    registry
        .Class<LineRenderer>("LineRenderer",
                             "Draws a polyline as a strip facing the camera (material: the "
                             "built-in \"Default-Line\" until given one).")
        .Property("positionCount", &LineRenderer::positionCount, &LineRenderer::SetPositionCount,
                  "The number of points.")
        .Method("SetPosition", &LineRenderer::SetPosition, "Moves point i (from 0).")
        .Method("GetPosition", &LineRenderer::GetPosition, "Point i (from 0).")
        .Method("SetPositions", &LineRenderer::SetPositions, "Replaces every point.")
        .Method("GetPositions", &LineRenderer::GetPositions, "Every point.")
        .Property("startWidth", &LineRenderer::startWidth, "Width at the first point.")
        .Property("endWidth", &LineRenderer::endWidth, "Width at the last point.")
        .Property("widthMultiplier", &LineRenderer::widthMultiplier, "Scales both widths.")
        .Property("startColor", &LineRenderer::startColor, "Colour at the first point.")
        .Property("endColor", &LineRenderer::endColor, "Colour at the last point.")
        .Property("useWorldSpace", &LineRenderer::useWorldSpace,
                  "Points in world space (else in the object's).")
        .Property("loop", &LineRenderer::loop, "Joins the last point to the first.");
}

}  // namespace orv
