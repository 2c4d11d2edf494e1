/*
 * Exposes the component that binds a sprite resource when it starts. UiSprite is held in a
 * wrapper, so its getter unwraps it with Get() and its setter assigns the raw pointer back, while
 * the other properties bind straight to fields.
 */
#include "download/web/AsyncUIWidgets.h"
#include "scripting/bindings/Bindings.h"

namespace orv {

void BindAsyncUISprite(bind::Registry& registry) {
    // The binding happens at start, so Url and UiSprite need their values before then.
    registry
        .Class<AsyncUISprite>("AsyncUISprite",
                              "Binds its sprite to a resource when it starts (SetUISpriteAsync).")
        .Property("Url", &AsyncUISprite::Url, "The resource path; empty: nothing is bound.")
        .Property("SpriteName", &AsyncUISprite::SpriteName, "The sprite shown.")
        .Property(
            "UiSprite", [](const AsyncUISprite& a) { return a.UiSprite.Get(); },
            [](AsyncUISprite& a, toolkit::UISprite* sprite) { a.UiSprite = sprite; },
            "The sprite widget bound.")
        .Property("ShowLoading", &AsyncUISprite::ShowLoading,
                  "Whether the loading indicator shows while it loads.")
        .Method("Execute", &AsyncUISprite::Execute, "Does nothing.");
}

}  // namespace orv
