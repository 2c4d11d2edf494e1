#pragma once
// A sprite: a rectangle of a texture with a pivot and a nine-slice border,
// drawn by sprite renderers. Rect and pivot are in texture pixels from the
// texture's bottom left; pixelsPerUnit scales pixels to world units.
//
// Document (".sprite" files):
//   {"texture": {"bundle": "ui/common.bytes", "asset": "icon"},
//    "rect": [0, 0, 64, 64], "pivot": [0.5, 0.5], "border": [0, 0, 0, 0],
//    "pixelsPerUnit": 100}
// "pivot" is normalised (0..1 across the rect); "rect" defaults to the
// whole texture, "pivot" to the centre, "border" (left, bottom, right, top)
// to none. The texture is resolved when first read, against the bundles
// loaded then, or a built-in resource ({"resource": "DefaultRes/loading"}).

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/Object.h"
#include "engine/assets/AssetReference.h"
#include "engine/assets/Texture2D.h"
#include "engine/math/Bounds.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector4.h"

namespace orv::engine {

class Sprite final : public Object {
    ORV_TYPE(Sprite, Object)
public:
    Sprite() = default;

    // A sprite over `rect` of the texture, with the pivot normalised to the
    // rect. The rect is clipped to the texture.
    static std::shared_ptr<Sprite> Create(Texture2D* texture, const Rect& rect,
                                          const Vector2& pivot = {0.5f, 0.5f},
                                          float pixelsPerUnit = 100.0f, const Vector4& border = {});
    // Null with the reason in `error` for a malformed document. Thread-safe.
    static std::shared_ptr<Sprite> Decode(std::string_view json, std::string& error);

    // Null while the referenced texture is not loaded. Main thread.
    Texture2D* texture() const;
    const Rect& rect() const { return _rect; }
    // In pixels from the rect's bottom left.
    Vector2 pivot() const { return {_pivot.x * _rect.width, _pivot.y * _rect.height}; }
    const Vector2& normalizedPivot() const { return _pivot; }
    const Vector4& border() const { return _border; }
    float pixelsPerUnit() const { return _pixelsPerUnit; }
    // The rect in world units around the pivot (z = 0).
    Bounds bounds() const;
    // Texture coordinates of the rect's corners: (uMin, vMin, uMax, vMax).
    Vector4 uvRect() const;

private:
    mutable Ref<Texture2D> _texture;
    AssetReference _reference;
    // When made by Create, the texture's owner keeps it; a decoded sprite
    // that names no rect covers its texture once it resolves.
    bool _wholeTexture = false;
    mutable Rect _rect;
    Vector2 _pivot{0.5f, 0.5f};
    Vector4 _border;
    float _pixelsPerUnit = 100.0f;
};

}  // namespace orv::engine
