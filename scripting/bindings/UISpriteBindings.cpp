/*
 * Publishes the atlas sprite widget. Its look is changed through setters, and the two enum
 * properties, type and flip, cross to scripts as ints that are checked before they are cast back.
 * A rejected number raises no error, so a script sees it only by reading the property again.
 */
#include "scripting/bindings/ToolkitBindings.h"
#include "toolkit/UISprite.h"

namespace orv {

void BindUISprite(bind::Registry& registry) {
    using toolkit::UISprite;
    registry.Class<UISprite>("UISprite", "A widget showing one sprite of a UI atlas.")
        .Property("atlas", &UISprite::atlas, &UISprite::SetAtlas, "The atlas it draws from.")
        .Property("spriteName", &UISprite::spriteName, &UISprite::SetSpriteName,
                  "The sprite's name in the atlas.")
        .Property(
            "type", [](const UISprite& s) { return static_cast<int>(s.type()); },
            [](UISprite& s, int t) {
                // The numbering has a hole: 2 is refused although it lies between accepted values,
                // so a plain range check would not do here.
                if (t == 0 || t == 1 || t == 3) {
                    s.SetType(static_cast<toolkit::SpriteType>(t));
                }
            },
            "0 simple, 1 sliced, 3 filled.")
        .Property(
            "flip", [](const UISprite& s) { return static_cast<int>(s.flip()); },
            [](UISprite& s, int f) {
                // The four flips are contiguous, so a range is enough; 3 combines 1 and 2.
                if (f >= 0 && f <= 3) {
                    s.SetFlip(static_cast<toolkit::Flip>(f));
                }
            },
            "0 none, 1 horizontally, 2 vertically, 3 both.")
        .Property("fillAmount", &UISprite::fillAmount, &UISprite::SetFillAmount,
                  "The shown part 0..1 of a filled sprite.")
        .Property("invert", &UISprite::invert, &UISprite::SetInvert, "Fills from the far side.")
        .Property("isGrey", &UISprite::isGrey, &UISprite::SetGrey, "Grey rendering.")
        .Method("MakePixelPerfect", &UISprite::MakePixelPerfect, "Takes the sprite's size.");
}

}  // namespace orv
