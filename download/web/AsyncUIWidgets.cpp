/*
 * Registers the template fields of two components and, in Start, passes the widget and URL on to
 * ResCache, which does the loading. The fields must be filled before Start runs; changing Url
 * afterwards loads nothing here.
 */
#include "download/web/AsyncUIWidgets.h"

#include <mutex>

#include "engine/assets/ComponentFields.h"
#include "res/cache/ResCache.h"

namespace orv {

void AsyncUISprite::DeclareFields() {
    static std::once_flag declared;
    // One flag covers both classes, so repeated or concurrent calls declare nothing twice.
    std::call_once(declared, [] {
        using engine::ComponentFields;
        ComponentFields::Declare("Url", &AsyncUISprite::Url);
        ComponentFields::Declare("SpriteName", &AsyncUISprite::SpriteName);
        ComponentFields::Declare("UiSprite", &AsyncUISprite::UiSprite);
        ComponentFields::Declare("ShowLoading", &AsyncUISprite::ShowLoading);
        ComponentFields::Declare("Url", &AsyncUITexture::Url);
        ComponentFields::Declare("UiTexture", &AsyncUITexture::UiTexture);
        ComponentFields::Declare("ShowLoading", &AsyncUITexture::ShowLoading);
    });
}

void AsyncUISprite::Start() {
    if (!Url.empty()) {
        ResCache::SetUISpriteAsync(UiSprite.Get(), Url, SpriteName, {}, ShowLoading, 0, 0, 0, 1);
    }
}

// Passes the widget reference through the clone map, so a copy can point at its own sprite.
void AsyncUISprite::RemapReferences(const engine::CloneMap& map) {
    UiSprite = map.Remap(UiSprite);
}

void AsyncUITexture::Start() {
    if (!Url.empty()) {
        ResCache::SetUITextureAsync(UiTexture.Get(), Url, {}, ShowLoading, 0, 0, 0, 1);
    }
}

void AsyncUITexture::RemapReferences(const engine::CloneMap& map) {
    UiTexture = map.Remap(UiTexture);
}

}  // namespace orv
