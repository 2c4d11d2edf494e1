/*
 * Gives scripts control over the guide mask: they add holes, build or redraw the mask, and query
 * single pixels. Holes come in two kinds, sprite and texture, and each kind has its own drawing
 * and pixel check. A script adds both through the single AddMask entry, which sorts them by the
 * object's runtime type. The sprite drawing works on the mask that InitTexture makes, so that call
 * comes first.
 */
#include "engine/assets/Texture2D.h"
#include "scripting/bind/EngineValues.h"
#include "scripting/bind/ObjectStack.h"
#include "scripting/bindings/Bindings.h"
#include "toolkit/UISprite.h"
#include "ui/guide/GuideMask.h"

namespace orv {

void BindGuideMask(bind::Registry& registry) {
    using ui::GuideMask;
    registry
        .Class<GuideMask>("GuideMask", "The tutorial darkening with holes, on a texture widget.")
        .Method(
            "AddMask",
            [](GuideMask& self, int x, int y, engine::Object* shape, float sx, float sy) {
                // The shape arrives as a plain Object so that one script method can serve both
                // overloads. A null pointer or an object of another type fails both casts, and the
                // call then adds no hole.
                if (auto* sprite = dynamic_cast<toolkit::UISprite*>(shape)) {
                    self.AddMask(x, y, sprite, sx, sy);
                } else if (auto* texture = dynamic_cast<engine::Texture2D*>(shape)) {
                    // The position and scales pass through unchanged in both branches; only the
                    // static type of the shape selects the overload.
                    self.AddMask(x, y, texture, sx, sy);
                }
            },
            "Adds a hole (x, y, sprite or texture, scaleX, scaleY) at a lower-left mask pixel.")
        .Method("ClearMask", &GuideMask::ClearMask, "Removes every hole.")
        .Method("InitTexture", &GuideMask::InitTexture,
                "Makes the darkened alpha mask of the widget's size and shows it.")
        .Method("DrawSpriteMask", &GuideMask::DrawSpriteMask,
                "Redraws the sprite holes into the mask (after InitTexture).")
        .Method("CleanAlphaPos", &GuideMask::CleanAlphaPos,
                "Darkens again the pixels the last sprite drawing changed.")
        .Method("DrawMask", &GuideMask::DrawMask,
                "Shows a new full-colour mask with the texture holes cut out.")
        .Method("CheckPixel", &GuideMask::CheckPixel, "Whether a mask pixel is in a texture hole.")
        .Method("CheckSpritePixel", &GuideMask::CheckSpritePixel,
                "Whether a mask pixel is in a sprite hole.")
        .Method("SetDefaultColor", &GuideMask::SetDefaultColor,
                "Sets the darkening colour (r, g, b, a).")
        .Property("defaultColor", &GuideMask::defaultColor, "The darkening colour.")
        .Property("alphaColor", &GuideMask::alphaColor, "The colour of the holes.")
        .ReadOnly("mTexture", &GuideMask::mTexture, "The alpha mask; nil before InitTexture.");
}

}  // namespace orv
