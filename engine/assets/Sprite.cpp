/*
 * Makes sprites either directly over a texture or from a JSON document, and works out their world
 * bounds and texture coordinates. A decoded sprite only records a reference to its texture;
 * texture() resolves it on demand and then settles the pixel rect, which cannot be checked before
 * the texture's size is known. That is why the texture and rect are mutable state changed by a
 * const method.
 */
#include "engine/assets/Sprite.h"

#include <algorithm>

#include "engine/assets/JsonValues.h"
#include "engine/math/Bounds.h"

namespace orv::engine {

namespace {

// Clamps both corners and rebuilds the size from them, so cutting off a side also shortens the
// rect. On a 64-pixel-wide texture, x = -10 with width 30 becomes x = 0 with width 20. The lower
// bound x0 for x1 keeps the width from going negative: x = 100 with width 10 gives x = 64 and
// width 0.
Rect Clipped(const Rect& rect, const Texture2D& texture) {
    const float x0 = std::clamp(rect.x, 0.0f, static_cast<float>(texture.Width()));
    const float y0 = std::clamp(rect.y, 0.0f, static_cast<float>(texture.Height()));
    const float x1 = std::clamp(rect.x + rect.width, x0, static_cast<float>(texture.Width()));
    const float y1 = std::clamp(rect.y + rect.height, y0, static_cast<float>(texture.Height()));
    return {x0, y0, x1 - x0, y1 - y0};
}

}  // namespace

std::shared_ptr<Sprite> Sprite::Create(Texture2D* texture, const Rect& rect, const Vector2& pivot,
                                       float pixelsPerUnit, const Vector4& border) {
    auto sprite = std::make_shared<Sprite>();
    sprite->_texture = texture;
    sprite->_rect = texture ? Clipped(rect, *texture) : Rect();
    sprite->_pivot = pivot;
    // Zero, negative and NaN values fall back to 100, as bounds() divides by this.
    sprite->_pixelsPerUnit = pixelsPerUnit > 0 ? pixelsPerUnit : 100.0f;
    sprite->_border = border;
    return sprite;
}

std::shared_ptr<Sprite> Sprite::Decode(std::string_view text, std::string& error) {
    auto doc = json::Parse(text, error);
    if (!doc) {
        return nullptr;
    }
    if (!doc->is_object()) {
        error = "a sprite document is a JSON object";
        return nullptr;
    }
    auto sprite = std::make_shared<Sprite>();
    auto texture = doc->find("texture");
    std::optional<AssetReference> reference;
    if (texture != doc->end()) {
        reference = json::Reference(*texture);
    }
    if (!reference) {
        error = "a sprite needs a \"texture\" (a bundle asset or a resource reference)";
        return nullptr;
    }
    sprite->_reference = *reference;
    if (auto rect = doc->find("rect"); rect != doc->end()) {
        auto value = json::Vector(*rect);
        // json::Vector also accepts shorter lists, so the exact length is checked here, and
        // likewise for the pivot and border below.
        if (!value || !rect->is_array() || rect->size() != 4 || value->z < 0 || value->w < 0) {
            error = "\"rect\" is not [x, y, width, height]";
            return nullptr;
        }
        sprite->_rect = {value->x, value->y, value->z, value->w};
    } else {
        // The size is unknown until the texture resolves, so texture() fills in the rect later.
        sprite->_wholeTexture = true;
    }
    if (auto pivot = doc->find("pivot"); pivot != doc->end()) {
        auto value = json::Vector(*pivot);
        if (!value || !pivot->is_array() || pivot->size() != 2) {
            error = "\"pivot\" is not [x, y]";
            return nullptr;
        }
        sprite->_pivot = {value->x, value->y};
    }
    if (auto border = doc->find("border"); border != doc->end()) {
        auto value = json::Vector(*border);
        if (!value || !border->is_array() || border->size() != 4) {
            error = "\"border\" is not [left, bottom, right, top]";
            return nullptr;
        }
        sprite->_border = *value;
    }
    if (auto ppu = doc->find("pixelsPerUnit"); ppu != doc->end()) {
        auto value = json::Number(*ppu);
        if (!value || !(*value > 0)) {
            error = "\"pixelsPerUnit\" is not a positive number";
            return nullptr;
        }
        sprite->_pixelsPerUnit = *value;
    }
    return sprite;
}

Texture2D* Sprite::texture() const {
    if (Texture2D* texture = _texture.Get()) {
        return texture;
    }
    // A sprite from Create carries no reference, so there is nothing to look up again.
    if (_reference.Empty()) {
        return nullptr;
    }
    // While this yields nothing, or an object that is not a Texture2D, each call tries again, so a
    // bundle loaded later is picked up.
    _texture = Cast<Texture2D>(_reference.Resolve(Texture2D::StaticType()));
    if (Texture2D* texture = _texture.Get()) {
        _rect = _wholeTexture ? Rect(0, 0, static_cast<float>(texture->Width()),
                                     static_cast<float>(texture->Height()))
                              : Clipped(_rect, *texture);
    }
    return _texture.Get();
}

Bounds Sprite::bounds() const {
    const Vector2 size{_rect.width / _pixelsPerUnit, _rect.height / _pixelsPerUnit};
    // The offset is the rect's centre as seen from the pivot. A 64 by 32 rect at 100 pixels per
    // unit measures 0.64 by 0.32; a pivot of (0, 0) puts the centre at (0.32, 0.16), and (0.5,
    // 0.5) puts it at the origin.
    const Vector2 offset{(0.5f - _pivot.x) * size.x, (0.5f - _pivot.y) * size.y};
    return Bounds(Vector3(offset.x, offset.y, 0), Vector3(size.x, size.y, 0));
}

Vector4 Sprite::uvRect() const {
    // Must run before _rect is read, since resolving the texture may fill in or clip the rect.
    const Texture2D* t = texture();
    if (!t || t->Width() <= 0 || t->Height() <= 0) {
        return {0, 0, 1, 1};
    }
    const float w = static_cast<float>(t->Width());
    const float h = static_cast<float>(t->Height());
    // For a 256 by 128 texture, the rect (64, 32, 64, 32) gives (0.25, 0.25, 0.5, 0.5).
    return {_rect.x / w, _rect.y / h, (_rect.x + _rect.width) / w, (_rect.y + _rect.height) / h};
}

}  // namespace orv::engine
