/*
 * Joins the panel-space quads of the widgets, in list order, into a new geometry that replaces the
 * old one whole.
 */
#include "toolkit/UIDrawCall.h"

#include "toolkit/UIWidget.h"

namespace orv::toolkit {

void UIDrawCall::Rebuild() {
    auto built = std::make_shared<engine::DrawGeometry>();
    std::size_t count = 0;
    for (const UIWidget* widget : widgets) {
        count += widget->PanelVertices().size();
    }
    built->vertices.reserve(count);
    // Four vertices make a quad of two triangles: 8 vertices need 12 indices.
    built->indices.reserve(count / 4 * 6);
    for (const UIWidget* widget : widgets) {
        const auto& vertices = widget->PanelVertices();
        built->vertices.insert(built->vertices.end(), vertices.begin(), vertices.end());
    }
    for (std::uint32_t quad = 0; quad < count / 4; ++quad) {
        const std::uint32_t v = quad * 4;
        // Quad 1 starts at vertex 4 and gives 4, 5, 6 and 4, 6, 7.
        built->indices.insert(built->indices.end(), {v, v + 1, v + 2, v, v + 2, v + 3});
    }
    geometry = std::move(built);
    dirty = false;
    ++rebuildCount;
}

}  // namespace orv::toolkit
