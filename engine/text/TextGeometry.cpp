/*
 * Turns each glyph quad of a layout into four coloured vertices and two triangles, all in one
 * geometry object.
 */
#include "engine/text/TextGeometry.h"

#include <algorithm>

namespace orv::engine {

std::shared_ptr<DrawGeometry> BuildTextGeometry(const TextLayout& layout,
                                                std::span<const Color32> slotColors) {
    auto geometry = std::make_shared<DrawGeometry>();
    geometry->vertices.reserve(layout.glyphs.size() * 4);
    geometry->indices.reserve(layout.glyphs.size() * 6);
    for (const GlyphQuad& quad : layout.glyphs) {
        Color32 color{255, 255, 255, 255};
        if (!slotColors.empty()) {
            const auto slot = static_cast<std::size_t>(std::max(quad.colorSlot, 0));
            // With three colours, slot -1 takes colour 0 and slot 7 takes colour 2. The list must
            // not be empty here, or size() - 1 would wrap around.
            color = slotColors[std::min(slot, slotColors.size() - 1)];
        }
        const Rect& r = quad.rect;
        const Rect& uv = quad.uv;
        const auto first = static_cast<std::uint32_t>(geometry->vertices.size());
        geometry->vertices.push_back({{r.xMin(), r.yMin(), 0}, {uv.xMin(), uv.yMin()}, color});
        geometry->vertices.push_back({{r.xMax(), r.yMin(), 0}, {uv.xMax(), uv.yMin()}, color});
        geometry->vertices.push_back({{r.xMax(), r.yMax(), 0}, {uv.xMax(), uv.yMax()}, color});
        geometry->vertices.push_back({{r.xMin(), r.yMax(), 0}, {uv.xMin(), uv.yMax()}, color});
        // Both triangles share the diagonal from corner 0 to corner 2 and wind the same way. The
        // second glyph has first = 4 and gives 4, 5, 6, 4, 6, 7.
        for (std::uint32_t index : {0u, 1u, 2u, 0u, 2u, 3u}) {
            geometry->indices.push_back(first + index);
        }
    }
    return geometry;
}

}  // namespace orv::engine
