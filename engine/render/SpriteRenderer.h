#pragma once
// Draws a sprite as a quad in the object's x/y plane, sized by the sprite's
// pixels per unit around its pivot, tinted by `color` and mirrored by the
// flips. Draws with "Sprites/Default" unless given a material; sprites that
// share material and texture batch into one draw.

#include "engine/assets/Sprite.h"
#include "engine/math/Color.h"
#include "engine/render/DrawRequest.h"
#include "engine/render/Renderer.h"

namespace orv::engine {

class SpriteRenderer final : public Renderer {
    ORV_TYPE(SpriteRenderer, Renderer)
public:
    // Starts with the built-in material "Sprites-Default" as its shared material.
    SpriteRenderer();
    SpriteRenderer(const SpriteRenderer&) = default;

    Sprite* sprite() const { return _sprite.Get(); }
    void SetSprite(Sprite* sprite) { _sprite = sprite; }

    Color color{1, 1, 1, 1};
    bool flipX = false;
    bool flipY = false;

    void AddDraws(const View& view, const Bounds& worldBounds, const Matrix4x4& localToWorld,
                  DrawList& list) override;

protected:
    std::optional<Bounds> LocalBounds() const override;
    const Material* DefaultDrawMaterial() const override;

private:
    const DrawGeometry& Quad(const Sprite& sprite);

    Ref<Sprite> _sprite;
    DrawGeometry _quad;
    // What the quad was built from.
    long long _builtFor = 0;
    const Texture2D* _builtTexture = nullptr;
    bool _builtFlipX = false;
    bool _builtFlipY = false;
};

}  // namespace orv::engine
