/*
 * Lets scripts set the tint of a RendererColor either by writing the colour field directly or by
 * passing bytes to SetColor; both fields are bound as plain members.
 */
#include "effects/RendererColor.h"
#include "scripting/bind/EngineValues.h"
#include "scripting/bindings/Bindings.h"

namespace orv {

void BindRendererColor(bind::Registry& registry) {
    using R = RendererColor;
    registry.Class<R>("RendererColor", "Tints its renderer's own materials every frame.")
        .Property("m_Color", &R::m_Color, "The tint (white).")
        .Property("renders", &R::renders, "Renderer[]: replaced by its own renderer at start.")
        .Method("SetColor", &R::SetColor, "Sets the tint from bytes 0..255.");
}

}  // namespace orv
