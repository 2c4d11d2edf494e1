/*
 * Turns a sprite into a textured quad and adds it to the draw list. AddDraws asks Quad for the
 * geometry, which is kept between calls and rebuilt only when the sprite, its texture or a flip
 * changes; colour and transform go into the item on each call, so changing them costs no rebuild.
 * One built-in material, shared between sprite renderers, is set at construction and also serves
 * as the default.
 */
#include "engine/render/SpriteRenderer.h"

#include "engine/assets/Shader.h"
#include "engine/render/DrawList.h"
#include "engine/scene/Transform.h"

namespace orv::engine {

std::optional<Bounds> SpriteRenderer::LocalBounds() const {
    const Sprite* sprite = _sprite.Get();
    // Without a texture there is nothing to draw, and empty bounds say so.
    if (!sprite || !sprite->texture()) {
        return std::nullopt;
    }
    return sprite->bounds();
}

namespace {
Material& BuiltinMaterial() {
    static const std::shared_ptr<Material> material =
        Material::MakeBuiltin("Sprites/Default", "Sprites-Default");
    return *material;
}
}  // namespace

SpriteRenderer::SpriteRenderer() {
    SetSharedMaterial(&BuiltinMaterial());
}

const Material* SpriteRenderer::DefaultDrawMaterial() const {
    return &BuiltinMaterial();
}

const DrawGeometry& SpriteRenderer::Quad(const Sprite& sprite) {
    // A sprite's rect only changes when its texture first resolves.
    const Texture2D* texture = sprite.texture();
    if (_builtFor == sprite.GetInstanceID() && _builtTexture == texture && _builtFlipX == flipX &&
        _builtFlipY == flipY) {
        return _quad;
    }
    const Vector4 uv = sprite.uvRect();
    const Bounds box = sprite.bounds();
    const Vector3 lo = box.min();
    const Vector3 hi = box.max();
    float u0 = uv.x, u1 = uv.z, v0 = uv.y, v1 = uv.w;
    // Flips swap texture coordinates and leave the corners alone, so the quad still matches the
    // sprite's bounds: with u from 0.25 to 0.5, flipX makes the left edge sample 0.5.
    if (flipX) {
        std::swap(u0, u1);
    }
    if (flipY) {
        std::swap(v0, v1);
    }
    _quad.vertices = {{{lo.x, lo.y, 0}, {u0, v0}},
                      {{hi.x, lo.y, 0}, {u1, v0}},
                      {{hi.x, hi.y, 0}, {u1, v1}},
                      {{lo.x, hi.y, 0}, {u0, v1}}};
    _quad.indices = {0, 1, 2, 0, 2, 3};
    _builtFor = sprite.GetInstanceID();
    _builtTexture = texture;
    _builtFlipX = flipX;
    _builtFlipY = flipY;
    return _quad;
}

void SpriteRenderer::AddDraws(const View& view, const Bounds& worldBounds,
                              const Matrix4x4& localToWorld, DrawList& list) {
    Sprite* sprite = _sprite.Get();
    if (!sprite) {
        return;
    }
    DrawItem item;
    item.geometry = &Quad(*sprite);
    item.texture = sprite->texture();
    item.tint = Color32(color);
    item.localToWorld = localToWorld;
    AddForEachMaterial(view, worldBounds, item, list);
}

}  // namespace orv::engine
