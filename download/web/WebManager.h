#pragma once
// Shows image files of the data directory (player head icons, ...) in UI
// sprites and UI texture widgets, decoding each name once (see WebAtlas and
// WebTexture). filePath is relative to the data directory. A missing,
// undecodable or unsafe file leaves the widget as it was. Main thread only.

#include <string>

#include "engine/assets/Texture2D.h"

namespace orv {

namespace toolkit {
class UISprite;
class UITexture;
}  // namespace toolkit

class WebManager {
public:
    WebManager() = delete;

    static void SetUISpriteRGB(const std::string& filePath, toolkit::UISprite* uiSprite,
                               const std::string& spriteName);
    static void SetUISpriteRGBA(const std::string& filePath, toolkit::UISprite* uiSprite,
                                const std::string& spriteName);
    // The sprite's object gets an atlas when it has none; the atlas's
    // material and sprite list become the entry's, and the sprite shows it.
    static void SetUISpriteWithFormat(const std::string& filePath, toolkit::UISprite* uiSprite,
                                      const std::string& spriteName,
                                      engine::TextureFormat textureFormat);
    static void SetUITextureRGB(const std::string& filePath, toolkit::UITexture* uiTexture,
                                const std::string& textureName);
    static void SetUITextureRGBA(const std::string& filePath, toolkit::UITexture* uiTexture,
                                 const std::string& textureName);
    static void SetUITextureWithFormat(const std::string& filePath, toolkit::UITexture* uiTexture,
                                       const std::string& textureName,
                                       engine::TextureFormat textureFormat);
    // Empties both caches (restart, and whenever unused loaders are disposed).
    static void Reset();
};

}  // namespace orv
