/*
 * Draws a texture, or just a material, as one quad over the widget's rectangle, with settable
 * texture coordinates.
 */
#include "toolkit/UITexture.h"

namespace orv::toolkit {

void UITexture::SetMainTexture(engine::Texture* texture) {
    _texture = texture;
    MarkAsChanged();
}

void UITexture::SetUVRect(const engine::Rect& rect) {
    _uvRect = rect;
    MarkAsChanged();
}

void UITexture::MakePixelPerfect() {
    if (const engine::Texture* texture = _texture.Get()) {
        SetDimensions(texture->Width(), texture->Height());
    }
}

void UITexture::OnFill(std::vector<engine::DrawVertex>& out) {
    // A material is enough on its own; with neither, nothing is drawn.
    if (_texture || material()) {
        AddQuad(out, LocalRect(), _uvRect, FinalColor());
    }
}

}  // namespace orv::toolkit
