#pragma once
// An image file of the data directory decoded once into a texture, cached
// by texture name until Clear (the file path is not compared: the first
// file under a name wins). Main thread only.

#include <memory>
#include <string>
#include <unordered_map>

#include "engine/Object.h"
#include "engine/assets/Texture2D.h"

namespace orv {

class WebTexture : public engine::Object {
    ORV_TYPE(WebTexture, engine::Object)
public:
    WebTexture() = default;
    WebTexture(const WebTexture&) = delete;

    std::shared_ptr<engine::Texture2D> mTexture;

    // The cached entry of textureName, or the file (relative to the data
    // directory) decoded as PNG or JPEG in format (RGB24 drops alpha). Null
    // for an unsafe path, a missing or undecodable file; nothing is cached
    // then.
    static WebTexture* LoadImage(const std::string& path, const std::string& textureName,
                                 engine::TextureFormat textureFormat);
    // Empties the cache; its textures are freed.
    static void Clear();

private:
    static inline std::unordered_map<std::string, std::shared_ptr<WebTexture>> _webTextures;
};

// The decoding step both web image kinds share: the texture named name, or
// null (the path checked against leaving the data directory first).
std::shared_ptr<engine::Texture2D> DecodeDataImage(const std::string& path, const std::string& name,
                                                   engine::TextureFormat textureFormat);

}  // namespace orv
