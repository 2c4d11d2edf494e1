// Sprites for the scripts. A sprite made by a script lives until it is
// destroyed (Object.Destroy).

#include "engine/assets/CreatedAssets.h"
#include "engine/assets/Sprite.h"
#include "scripting/bind/EngineValues.h"
#include "scripting/bindings/Bindings.h"

namespace orv {

// Registers Sprite with one factory and read-only properties. Scripts cannot alter a sprite
// through these entries, so a different rectangle or pivot means creating another sprite.
void BindSprite(bind::Registry& registry) {
    using engine::Rect;
    using engine::Sprite;
    using engine::Texture2D;
    using engine::Vector2;
    registry.Class<Sprite>("Sprite", "A rectangle of a texture with a pivot and a border.")
        .Static(
            "Create",
            [](Texture2D* texture, const Rect& rect, const Vector2& pivot,
               std::optional<float> pixelsPerUnit) {
                // Keep holds the new sprite beyond this call, which is why a script has to destroy
                // it explicitly. With pixelsPerUnit left out the scale is 100 texture pixels per
                // world unit, so a rect of 200 by 50 pixels covers 2 by 0.5 units.
                return engine::CreatedAssets::Keep(
                    Sprite::Create(texture, rect, pivot, pixelsPerUnit.value_or(100.0f)));
            },
            "A sprite over rect (pixels) of the texture, pivot 0..1 across it.")
        .ReadOnly("texture", &Sprite::texture, "Its texture.")
        .ReadOnly("rect", &Sprite::rect, "Its rectangle in texture pixels.")
        .ReadOnly("pivot", &Sprite::pivot, "Its pivot in pixels from the rect's corner.")
        .ReadOnly("border", &Sprite::border, "Its border: left, bottom, right, top.")
        .ReadOnly("pixelsPerUnit", &Sprite::pixelsPerUnit, "Texture pixels per world unit.")
        .ReadOnly("bounds", &Sprite::bounds, "Its box in world units around the pivot.");
}

}  // namespace orv
