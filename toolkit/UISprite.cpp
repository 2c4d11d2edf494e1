/*
 * Builds the quads that draw one atlas sprite on a widget's rectangle. Setters store their value
 * and mark the widget changed; OnFill then looks the sprite up by name, turns its pixel rectangle
 * into texture coordinates, mirrors them for a flip and emits one whole quad, one cropped quad or
 * up to nine slices. The atlas version seen at the last fill is kept, so NeedsRefill can ask for
 * new geometry when the atlas changes without a setter being called.
 */
#include "toolkit/UISprite.h"

#include <algorithm>

namespace orv::toolkit {
namespace {

// Weights the channels by how bright they look, so pure green gives 0.587 and pure blue only
// 0.114; alpha is kept.
engine::Color Grey(const engine::Color& c) {
    const float l = c.r * 0.299f + c.g * 0.587f + c.b * 0.114f;
    return {l, l, l, c.a};
}

}  // namespace

void UISprite::SetAtlas(UIAtlas* atlas) {
    if (_atlas.Get() != atlas) {
        _atlas = atlas;
        // Forgets the version read from the former atlas, since two atlases could carry the same
        // number.
        _atlasVersion = -1;
        MarkAsChanged();
    }
}

void UISprite::SetSpriteName(std::string name) {
    if (name != _spriteName) {
        _spriteName = std::move(name);
        MarkAsChanged();
    }
}

const UISpriteData* UISprite::GetAtlasSprite() const {
    const UIAtlas* atlas = _atlas.Get();
    return atlas ? atlas->GetSprite(_spriteName) : nullptr;
}

void UISprite::SetType(SpriteType type) {
    _type = type;
    MarkAsChanged();
}

void UISprite::SetFlip(Flip flip) {
    _flip = flip;
    MarkAsChanged();
}

void UISprite::SetFillDirection(FillDirection direction) {
    _fillDirection = direction;
    MarkAsChanged();
}

void UISprite::SetFillAmount(float amount) {
    // Clamping before the comparison means that 1.2 on an already full sprite counts as no change.
    amount = std::clamp(amount, 0.0f, 1.0f);
    if (amount != _fillAmount) {
        _fillAmount = amount;
        MarkAsChanged();
    }
}

void UISprite::SetInvert(bool invert) {
    _invert = invert;
    MarkAsChanged();
}

void UISprite::SetGrey(bool grey) {
    if (grey != _grey) {
        _grey = grey;
        MarkAsChanged();
    }
}

void UISprite::MakePixelPerfect() {
    if (const UISpriteData* sprite = GetAtlasSprite()) {
        SetDimensions(sprite->width, sprite->height);
    }
}

engine::Texture* UISprite::mainTexture() const {
    const UIAtlas* atlas = _atlas.Get();
    return atlas ? atlas->texture() : nullptr;
}

bool UISprite::NeedsRefill() {
    const UIAtlas* atlas = _atlas.Get();
    // The -2 stands for no atlas and differs from the -1 set at the start and by SetAtlas, so
    // having no atlas also causes one refill.
    const int version = atlas ? atlas->version() : -2;
    if (version != _atlasVersion) {
        _atlasVersion = version;
        return true;
    }
    return false;
}

engine::Rect UISprite::SpriteUV(const UISpriteData& sprite, const engine::Texture& texture) const {
    const float w = static_cast<float>(std::max(1, texture.Width()));
    const float h = static_cast<float>(std::max(1, texture.Height()));
    // Atlas rectangles count from the top left; texture v from the bottom.
    const float u0 = sprite.x / w;
    const float u1 = (sprite.x + sprite.width) / w;
    // In a texture 256 high, a sprite with y 0 and height 64 spans v from 0.75 to 1.
    const float v1 = 1.0f - sprite.y / h;
    const float v0 = 1.0f - (sprite.y + sprite.height) / h;
    return engine::Rect::MinMaxRect(u0, v0, u1, v1);
}

void UISprite::OnFill(std::vector<engine::DrawVertex>& out) {
    // Recorded before the early returns, so a missing sprite doesn't make NeedsRefill ask again
    // until the atlas or its version changes.
    _atlasVersion = _atlas ? _atlas->version() : -2;
    const UISpriteData* sprite = GetAtlasSprite();
    const engine::Texture* texture = mainTexture();
    if (!sprite || !texture) {
        return;
    }
    engine::Rect uv = SpriteUV(*sprite, *texture);
    if (_flip == Flip::Horizontally || _flip == Flip::Both) {
        // The swapped ends give a negative width, which the steps below carry through as a sign.
        uv = engine::Rect::MinMaxRect(uv.xMax(), uv.yMin(), uv.xMin(), uv.yMax());
    }
    if (_flip == Flip::Vertically || _flip == Flip::Both) {
        uv = engine::Rect::MinMaxRect(uv.x, uv.y + uv.height, uv.x + uv.width, uv.y);
    }
    const engine::Color32 color = _grey ? Grey(FinalColor()) : FinalColor();
    const engine::Rect rect = LocalRect();

    if (_type == SpriteType::Filled) {
        if (_fillAmount <= 0.0f) {
            return;
        }
        // Positions and texture coordinates are cut by the same fraction, so the sprite is
        // cropped, not squeezed. At 0.25, a rectangle 200 wide from x 0 shows 0 to 50, or 150 to
        // 200 when inverted.
        float x0 = rect.x, x1 = rect.x + rect.width, y0 = rect.y, y1 = rect.y + rect.height;
        float u0 = uv.x, u1 = uv.x + uv.width, v0 = uv.y, v1 = uv.y + uv.height;
        if (_fillDirection == FillDirection::Horizontal) {
            if (_invert) {
                x0 = x1 - rect.width * _fillAmount;
                u0 = u1 - uv.width * _fillAmount;
            } else {
                x1 = x0 + rect.width * _fillAmount;
                u1 = u0 + uv.width * _fillAmount;
            }
        } else if (_invert) {
            y0 = y1 - rect.height * _fillAmount;
            v0 = v1 - uv.height * _fillAmount;
        } else {
            y1 = y0 + rect.height * _fillAmount;
            v1 = v0 + uv.height * _fillAmount;
        }
        AddQuad(out, {x0, y0, x1 - x0, y1 - y0}, {u0, v0, u1 - u0, v1 - v0}, color);
        return;
    }
    if (_type != SpriteType::Sliced || !sprite->HasBorder()) {
        AddQuad(out, rect, uv, color);
        return;
    }
    // Nine slices: borders keep their pixel size (shrunk evenly when the
    // widget is smaller than both borders together).
    const float tw = static_cast<float>(std::max(1, texture->Width()));
    const float th = static_cast<float>(std::max(1, texture->Height()));
    float left = static_cast<float>(sprite->borderLeft);
    float right = static_cast<float>(sprite->borderRight);
    float bottom = static_cast<float>(sprite->borderBottom);
    float top = static_cast<float>(sprite->borderTop);
    if (left + right > rect.width && left + right > 0) {
        // Borders of 20 + 20 on a widget 20 wide give k = 0.5 and 10 each, leaving no middle. The
        // texture coordinates below still use the unscaled borders, so the corners shrink rather
        // than being cut off.
        const float k = rect.width / (left + right);
        left *= k;
        right *= k;
    }
    if (bottom + top > rect.height && bottom + top > 0) {
        const float k = rect.height / (bottom + top);
        bottom *= k;
        top *= k;
    }
    // Under a flip the coordinates run backwards, so the borders are stepped off in the negative
    // direction.
    const float su = uv.width >= 0 ? 1.0f : -1.0f;
    const float sv = uv.height >= 0 ? 1.0f : -1.0f;
    const float xs[4] = {rect.xMin(), rect.xMin() + left, rect.xMax() - right, rect.xMax()};
    const float ys[4] = {rect.yMin(), rect.yMin() + bottom, rect.yMax() - top, rect.yMax()};
    const float us[4] = {uv.x, uv.x + su * sprite->borderLeft / tw,
                         uv.x + uv.width - su * sprite->borderRight / tw, uv.x + uv.width};
    const float vs[4] = {uv.y, uv.y + sv * sprite->borderBottom / th,
                         uv.y + uv.height - sv * sprite->borderTop / th, uv.y + uv.height};
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column) {
            // A missing border or a squeezed-out middle has no extent and gets no quad.
            if (xs[column + 1] - xs[column] <= 0 || ys[row + 1] - ys[row] <= 0) {
                continue;
            }
            AddQuad(out, engine::Rect::MinMaxRect(xs[column], ys[row], xs[column + 1], ys[row + 1]),
                    {us[column], vs[row], us[column + 1] - us[column], vs[row + 1] - vs[row]},
                    color);
        }
    }
}

engine::Material* UISprite::material() const {
    if (engine::Material* own = UIWidget::material()) {
        return own;
    }
    const UIAtlas* atlas = _atlas.Get();
    return atlas ? atlas->spriteMaterial() : nullptr;
}

void UISprite::RemapReferences(const engine::CloneMap& map) {
    _atlas = map.Remap(_atlas);
}

}  // namespace orv::toolkit
