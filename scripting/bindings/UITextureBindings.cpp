/*
 * Publishes the widget that shows a whole texture, with its texture, the shown part and a method
 * that sizes it.
 */
#include "scripting/bind/EngineValues.h"
#include "scripting/bindings/ToolkitBindings.h"
#include "toolkit/UITexture.h"

namespace orv {

void BindUITexture(bind::Registry& registry) {
    using toolkit::UITexture;
    // mainTexture is passed as the base engine::Texture pointer. uvRect is in fractions of the
    // texture: a width of 0.5 shows half of it across.
    registry.Class<UITexture>("UITexture", "A widget showing a whole texture.")
        .Property(
            "mainTexture", [](const UITexture& t) { return t.mainTexture(); },
            [](UITexture& t, engine::Texture* texture) { t.SetMainTexture(texture); },
            "The texture shown.")
        .Property("uvRect", &UITexture::uvRect, &UITexture::SetUVRect,
                  "The part shown, in texture coordinates.")
        .Method("MakePixelPerfect", &UITexture::MakePixelPerfect, "Takes the texture's size.");
}

}  // namespace orv
