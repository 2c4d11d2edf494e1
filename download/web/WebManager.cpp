/*
 * Puts image files on UI widgets. The RGB and RGBA methods only choose a pixel format; the
 * WithFormat methods check the arguments, fetch a cached or newly decoded entry and assign it to
 * the widget. Entries stay owned by the WebAtlas and WebTexture caches, which Reset empties.
 */
#include "download/web/WebManager.h"

#include "download/web/WebAtlas.h"
#include "download/web/WebTexture.h"
#include "engine/scene/SceneObject.h"
#include "toolkit/UIAtlas.h"
#include "toolkit/UISprite.h"
#include "toolkit/UITexture.h"

namespace orv {

using engine::TextureFormat;

void WebManager::SetUISpriteRGB(const std::string& filePath, toolkit::UISprite* uiSprite,
                                const std::string& spriteName) {
    SetUISpriteWithFormat(filePath, uiSprite, spriteName, TextureFormat::RGB24);
}

void WebManager::SetUISpriteRGBA(const std::string& filePath, toolkit::UISprite* uiSprite,
                                 const std::string& spriteName) {
    SetUISpriteWithFormat(filePath, uiSprite, spriteName, TextureFormat::RGBA32);
}

void WebManager::SetUISpriteWithFormat(const std::string& filePath, toolkit::UISprite* uiSprite,
                                       const std::string& spriteName, TextureFormat textureFormat) {
    // A destroyed widget can still have a non-null pointer, so both conditions are tested, null
    // first.
    if (filePath.empty() || spriteName.empty() || !uiSprite || uiSprite->Destroyed()) {
        return;
    }
    // Later calls reuse the same atlas component, so a new image replaces its material and sprite
    // list.
    auto* atlas = uiSprite->GetSceneObject()->GetOrAddComponent<toolkit::UIAtlas>();
    WebAtlas* entry = WebAtlas::LoadImage(filePath, spriteName, textureFormat);
    if (!entry) {
        return;
    }
    atlas->SetSpriteMaterial(entry->mMaterial.get());
    // The list holds one sprite, named after the cache key. For "head" and a 128 by 64 image it is
    // "head", 128 wide and 64 high, the name the sprite is given below.
    atlas->SetSpriteList({entry->mSpriteData});
    uiSprite->SetAtlas(atlas);
    uiSprite->SetSpriteName(spriteName);
}

void WebManager::SetUITextureRGB(const std::string& filePath, toolkit::UITexture* uiTexture,
                                 const std::string& textureName) {
    SetUITextureWithFormat(filePath, uiTexture, textureName, TextureFormat::RGB24);
}

void WebManager::SetUITextureRGBA(const std::string& filePath, toolkit::UITexture* uiTexture,
                                  const std::string& textureName) {
    SetUITextureWithFormat(filePath, uiTexture, textureName, TextureFormat::RGBA32);
}

void WebManager::SetUITextureWithFormat(const std::string& filePath, toolkit::UITexture* uiTexture,
                                        const std::string& textureName,
                                        TextureFormat textureFormat) {
    if (filePath.empty() || textureName.empty() || !uiTexture || uiTexture->Destroyed()) {
        return;
    }
    if (WebTexture* entry = WebTexture::LoadImage(filePath, textureName, textureFormat)) {
        uiTexture->SetMainTexture(entry->mTexture.get());
    }
}

// The caches are separate: a name used for both widget kinds is decoded twice and has to be
// dropped from both.
void WebManager::Reset() {
    WebAtlas::Clear();
    WebTexture::Clear();
}

}  // namespace orv
