#pragma once
// The glyphs of one font that a rich-text host laid out: quads built by the
// host in its object's local pixels, tinted by the widget's colour (a link's
// hover and pressed colours go through it). Made and refilled by the host.

#include <vector>

#include "engine/text/Font.h"
#include "toolkit/UIWidget.h"

namespace orv::ui {

class RichTextGlyphs : public toolkit::UIWidget {
    ORV_TYPE(RichTextGlyphs, toolkit::UIWidget)
public:
    engine::Font* font() const { return _font.Get(); }
    void SetGlyphs(engine::Font* font, std::vector<engine::DrawVertex> vertices);
    const std::vector<engine::DrawVertex>& vertices() const { return _vertices; }

    engine::Texture* mainTexture() const override;

    // One glyph quad (bottom left, top left, top right, bottom right).
    static void AppendQuad(std::vector<engine::DrawVertex>& out, const engine::Rect& rect,
                           const engine::Rect& uv, engine::Color32 color) {
        AddQuad(out, rect, uv, color);
    }

protected:
    void OnFill(std::vector<engine::DrawVertex>& out) override;

private:
    engine::Ref<engine::Font> _font;
    std::vector<engine::DrawVertex> _vertices;
};

}  // namespace orv::ui
