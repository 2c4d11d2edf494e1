/*
 * Builds the dark texture with holes that the object's UITexture shows, in one of two ways.
 * InitTexture makes a plain _mask, into which DrawSpriteMask blends the sprite holes; it does
 * nothing until that mask exists. DrawMask instead builds a fresh texture from the texture holes
 * on each call. The component holds both textures through shared pointers, and OnDestroy takes
 * them off the widget before letting go.
 */
#include "ui/guide/GuideMask.h"

#include "engine/Console.h"
#include "engine/assets/TextureSize.h"
#include "engine/scene/SceneObject.h"
#include "toolkit/UITexture.h"

namespace orv::ui {

namespace {

// A sprite hole's shape: its rectangle in the atlas (x, y from the top left)
// and the atlas's separate alpha texture; null alpha when the sprite has no
// atlas data.
struct SpriteShape {
    const toolkit::UISpriteData* rect = nullptr;
    const engine::Texture2D* alpha = nullptr;

    // The alpha texture's row of row j of the sprite (rows count up).
    int Row(int j) const { return alpha->Height() - rect->y - rect->height + j; }
    // Atlas rectangles count rows from the top and textures from the bottom. In an atlas 256 high,
    // a sprite at y 10 with height 20 has its row 0 at 226 and its row 19 at 245. The shape's
    // coverage is read from the red channel.
    float At(int c, int j) const { return alpha->GetPixel32(rect->x + c, Row(j)).r / 255.0f; }
};

SpriteShape ShapeOf(const MaskInfo& hole) {
    const toolkit::UISprite* sprite = hole.mUISprite.Get();
    const toolkit::UISpriteData* rect = sprite ? sprite->GetAtlasSprite() : nullptr;
    const toolkit::UIAtlas* atlas = sprite ? sprite->atlas() : nullptr;
    const engine::Material* material = atlas ? atlas->spriteMaterial() : nullptr;
    const auto* alpha =
        material ? dynamic_cast<const engine::Texture2D*>(material->GetTexture("_AlphaTex"))
                 : nullptr;
    // Both pointers are set or neither is, so callers need to test alpha alone before using rect.
    if (!rect || !alpha) {
        return {};
    }
    return {rect, alpha};
}

// The mask is a texture of the widget's size, which scripts set.
bool MaskSizeFits(int width, int height) {
    std::string error;
    if (!engine::CheckTextureSize(width, height, error)) {
        engine::Console::LogError("GuideMask: no mask for the widget: " + error);
        return false;
    }
    return true;
}

}  // namespace

toolkit::UITexture* GuideMask::Widget() const {
    return GetSceneObject()->GetComponent<toolkit::UITexture>();
}

// Sprite holes go to their own list, read by DrawSpriteMask and CheckSpritePixel. X and Y give the
// mask pixel of the shape's bottom left corner.
void GuideMask::AddMask(int x, int y, toolkit::UISprite* sprite, float scaleX, float scaleY) {
    MaskInfo info;
    info.X = x;
    info.Y = y;
    info.mUISprite = sprite;
    info.mScaleX = scaleX;
    info.mScaleY = scaleY;
    maskSprites.push_back(info);
}

// Texture holes are kept for DrawMask, which reads them through CheckPixel.
void GuideMask::AddMask(int x, int y, engine::Texture2D* texture, float scaleX, float scaleY) {
    MaskInfo info;
    info.X = x;
    info.Y = y;
    info.mTexture = texture;
    info.mScaleX = scaleX;
    info.mScaleY = scaleY;
    masks.push_back(info);
}

// Empties the lists only; holes already drawn stay visible until the next draw.
void GuideMask::ClearMask() {
    masks.clear();
    maskSprites.clear();
}

void GuideMask::InitTexture() {
    toolkit::UITexture* widget = Widget();
    if (!widget) {
        return;
    }
    const int w = widget->width();
    const int h = widget->height();
    // When the size is refused, the earlier mask and the widget's texture stay as they were.
    if (!MaskSizeFits(w, h)) {
        return;
    }
    _mask = std::make_shared<engine::Texture2D>(w, h, engine::TextureFormat::Alpha8);
    _mask->SetName("GuideMask");
    // Widened before multiplying, so the pixel count is not computed in int.
    _mask->SetPixels32(std::vector<engine::Color32>(static_cast<std::size_t>(w) * h, defaultColor));
    _mask->Apply();
    // The recorded positions belong to the previous mask; the new one has no holes to restore.
    alphaPos.clear();
    widget->SetMainTexture(_mask.get());
}

// Restores just the pixels the last DrawSpriteMask wrote instead of refilling the whole mask. It
// does not call Apply; DrawSpriteMask does so once after drawing the new holes.
void GuideMask::CleanAlphaPos() {
    if (_mask) {
        for (const AlphaPos& p : alphaPos) {
            _mask->SetPixel(p.X, p.Y, defaultColor);
        }
    }
    alphaPos.clear();
}

void GuideMask::DrawSpriteMask() {
    toolkit::UITexture* widget = Widget();
    if (!_mask || !widget) {
        return;
    }
    CleanAlphaPos();
    // Uses the mask's own size, since the widget may have been resized after InitTexture.
    const int w = _mask->Width();
    const int h = _mask->Height();
    for (const MaskInfo& hole : maskSprites) {
        const SpriteShape shape = ShapeOf(hole);
        // A hole without atlas data is skipped; the others still draw.
        if (!shape.alpha) {
            continue;
        }
        for (int j = 0; j < shape.rect->height; ++j) {
            for (int c = 0; c < shape.rect->width; ++c) {
                const int x = hole.X + c;
                const int y = hole.Y + j;
                // A hole may hang over the mask's edge; only the part inside is drawn and
                // recorded.
                if (x < 0 || y < 0 || x >= w || y >= h) {
                    continue;
                }
                // Blends softly: full coverage gives alpha 0, and coverage 0.25 over a default
                // alpha of 0.8 gives 0.6. Where holes overlap, the later one overwrites the
                // earlier.
                const float s = shape.At(c, j);
                _mask->SetPixel(
                    x, y, {alphaColor.r, alphaColor.g, alphaColor.b, defaultColor.a * (1 - s)});
                // An overlap records the same pixel twice, which merely restores it twice.
                alphaPos.push_back({x, y});
            }
        }
    }
    _mask->Apply();
    widget->SetMainTexture(_mask.get());
    widget->MarkAsChanged();
}

void GuideMask::DrawMask() {
    toolkit::UITexture* widget = Widget();
    if (!widget) {
        return;
    }
    const int w = widget->width();
    const int h = widget->height();
    if (!MaskSizeFits(w, h)) {
        return;
    }
    auto texture = std::make_shared<engine::Texture2D>(w, h);
    std::vector<engine::Color32> pixels(static_cast<std::size_t>(w) * h);
    const engine::Color32 hole = alphaColor;
    const engine::Color32 dark = defaultColor;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            // Each pixel is either hole or dark, with no blend between them. Rows are stored one
            // after another, so pixel (x, y) sits at y * w + x.
            pixels[static_cast<std::size_t>(y) * w + x] = CheckPixel(x, y) ? hole : dark;
        }
    }
    texture->SetPixels32(std::move(pixels));
    texture->Apply();
    // The widget gets the new texture before _drawn is replaced, because the assignment may free
    // the old texture while the widget still points to it.
    widget->SetMainTexture(texture.get());
    _drawn = std::move(texture);
}

// Bounds are exclusive at the top: the pixel at X + width lies outside the
// shape (reading it would sample the texel beside it).
bool GuideMask::CheckSinglePixel(const MaskInfo& hole, int x, int y) const {
    const engine::Texture2D* texture = hole.mTexture.Get();
    if (!texture) {
        return false;
    }
    const int rx = x - hole.X;
    const int ry = y - hole.Y;
    if (rx < 0 || ry < 0 || rx >= texture->Width() || ry >= texture->Height()) {
        return false;
    }
    // A hard cut at half: an alpha byte of 127 (0.498) stays dark, 128 (0.502) opens the hole.
    return texture->GetPixel32(rx, ry).a / 255.0f > 0.5f;
}

bool GuideMask::CheckPixel(int x, int y) const {
    // One covering hole is enough; with an empty list the result is false and the mask stays dark
    // throughout.
    for (const MaskInfo& hole : masks) {
        if (CheckSinglePixel(hole, x, y)) {
            return true;
        }
    }
    return false;
}

// Works like CheckSinglePixel, but measures against the sprite's atlas rectangle and reads
// coverage from the atlas's alpha texture. A hole without atlas data covers nothing.
bool GuideMask::CheckSingleSpritePixel(const MaskInfo& hole, int x, int y) const {
    const SpriteShape shape = ShapeOf(hole);
    if (!shape.alpha) {
        return false;
    }
    const int rx = x - hole.X;
    const int ry = y - hole.Y;
    if (rx < 0 || ry < 0 || rx >= shape.rect->width || ry >= shape.rect->height) {
        return false;
    }
    return shape.At(rx, ry) > 0.5f;
}

bool GuideMask::CheckSpritePixel(int x, int y) const {
    for (const MaskInfo& hole : maskSprites) {
        if (CheckSingleSpritePixel(hole, x, y)) {
            return true;
        }
    }
    return false;
}

void GuideMask::OnDestroy() {
    // The widget must not keep showing textures this component made.
    if (toolkit::UITexture* widget = Widget()) {
        const engine::Texture* shown = widget->mainTexture();
        // A texture set by other code is left on the widget; only the two made here are taken off,
        // and this must come before the resets below.
        if (shown && (shown == _mask.get() || shown == _drawn.get())) {
            widget->SetMainTexture(nullptr);
        }
    }
    _mask.reset();
    _drawn.reset();
}

}  // namespace orv::ui
