#pragma once
// An image file of the data directory as a one-sprite atlas: the decoded
// texture, a material with the shader "Unlit/Transparent Colored" over it,
// and one sprite entry covering the whole texture. Cached by sprite name
// until Clear (the first file under a name wins). Main thread only.

#include <memory>
#include <string>
#include <unordered_map>

#include "engine/Object.h"
#include "engine/assets/Material.h"
#include "engine/assets/Texture2D.h"
#include "toolkit/UIAtlas.h"

namespace orv {

class WebAtlas : public engine::Object {
    ORV_TYPE(WebAtlas, engine::Object)
public:
    WebAtlas() = default;
    WebAtlas(const WebAtlas&) = delete;

    std::shared_ptr<engine::Texture2D> mTexture;
    std::shared_ptr<engine::Material> mMaterial;
    toolkit::UISpriteData mSpriteData;

    // As WebTexture::LoadImage, under the sprite name.
    static WebAtlas* LoadImage(const std::string& path, const std::string& spriteName,
                               engine::TextureFormat textureFormat);
    // Empties the cache; its textures and materials are freed.
    static void Clear();

private:
    static inline std::unordered_map<std::string, std::shared_ptr<WebAtlas>> _webAtlases;
};

}  // namespace orv
