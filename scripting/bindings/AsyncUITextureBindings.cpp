/*
 * Exposes the texture counterpart of AsyncUISprite, with no sprite name because it shows a whole
 * resource. UiTexture goes through Get() on reading and pointer assignment on writing, since the
 * component holds it in a wrapper.
 */
#include "download/web/AsyncUIWidgets.h"
#include "scripting/bindings/Bindings.h"

namespace orv {

// As with the sprite version, Url and UiTexture need their values before the component starts.
void BindAsyncUITexture(bind::Registry& registry) {
    registry
        .Class<AsyncUITexture>("AsyncUITexture",
                               "Binds its texture widget to a resource when it starts "
                               "(SetUITextureAsync).")
        .Property("Url", &AsyncUITexture::Url, "The resource path; empty: nothing is bound.")
        .Property(
            "UiTexture", [](const AsyncUITexture& a) { return a.UiTexture.Get(); },
            [](AsyncUITexture& a, toolkit::UITexture* texture) { a.UiTexture = texture; },
            "The texture widget bound.")
        .Property("ShowLoading", &AsyncUITexture::ShowLoading,
                  "Whether the loading indicator shows while it loads.")
        .Method("Execute", &AsyncUITexture::Execute, "Does nothing.");
}

}  // namespace orv
