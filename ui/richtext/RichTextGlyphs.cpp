/*
 * Keeps ready-made glyph quads and copies them into the widget's geometry at each fill; new glyphs
 * mark the widget as changed.
 */
#include "ui/richtext/RichTextGlyphs.h"

namespace orv::ui {

void RichTextGlyphs::SetGlyphs(engine::Font* font, std::vector<engine::DrawVertex> vertices) {
    _font = font;
    _vertices = std::move(vertices);
    MarkAsChanged();
}

engine::Texture* RichTextGlyphs::mainTexture() const {
    const engine::Font* font = _font.Get();
    return font ? font->AtlasTexture() : nullptr;
}

void RichTextGlyphs::OnFill(std::vector<engine::DrawVertex>& out) {
    const engine::Color tint = FinalColor();
    out.reserve(out.size() + _vertices.size());
    // Tints a copy, so the stored colours stay as the host gave them and repeated fills don't
    // multiply the tint.
    for (engine::DrawVertex vertex : _vertices) {
        vertex.color = engine::Color(vertex.color) * tint;
        out.push_back(vertex);
    }
}

}  // namespace orv::ui
