/*
 * Reads an image file, decodes it into a named texture and caches it by that name. DecodeDataImage
 * does no caching itself, so WebAtlas can use it with its own map.
 */
#include "download/web/WebTexture.h"

#include <span>

#include "core/PathCheck.h"
#include "res/FileUtils.h"

namespace orv {

std::shared_ptr<engine::Texture2D> DecodeDataImage(const std::string& path, const std::string& name,
                                                   engine::TextureFormat textureFormat) {
    // The file name can come from the server (head icons).
    if (!IsSafeRelativePath(path, "WebManager")) {
        return nullptr;
    }
    auto bytes = FileUtils::ReadFileBytesInData(path);
    if (!bytes) {
        return nullptr;
    }
    // Starts at 0 by 0 because the size is known only once the image is decoded.
    auto texture = std::make_shared<engine::Texture2D>(0, 0, textureFormat);
    texture->SetName(name);
    if (!texture->LoadImage(std::span<const std::uint8_t>(bytes->data(), bytes->size()))) {
        return nullptr;
    }
    // RGB24 must look opaque even if the file has transparency: a pixel (10, 20, 30, 0) becomes
    // (10, 20, 30, 255).
    if (textureFormat == engine::TextureFormat::RGB24) {
        std::vector<engine::Color32> pixels = texture->GetPixels32();
        for (auto& pixel : pixels) {
            pixel.a = 255;
        }
        texture->SetPixels32(std::move(pixels));
        texture->Apply();
    }
    return texture;
}

WebTexture* WebTexture::LoadImage(const std::string& path, const std::string& textureName,
                                  engine::TextureFormat textureFormat) {
    if (auto it = _webTextures.find(textureName); it != _webTextures.end()) {
        return it->second.get();
    }
    auto texture = DecodeDataImage(path, textureName, textureFormat);
    // Returning before the insert means a failed name is tried again on the next call.
    if (!texture) {
        return nullptr;
    }
    auto entry = std::make_shared<WebTexture>();
    entry->SetName(textureName);
    entry->mTexture = std::move(texture);
    WebTexture* raw = entry.get();
    _webTextures.emplace(textureName, std::move(entry));
    return raw;
}

// The map holds the entries, so pointers from LoadImage end here.
void WebTexture::Clear() {
    _webTextures.clear();
}

}  // namespace orv
