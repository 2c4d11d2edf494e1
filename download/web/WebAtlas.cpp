/*
 * Builds and caches single-sprite atlases from image files, sharing the decoding step with
 * WebTexture. The map owns the entries and callers get plain pointers, which must not be used
 * after Clear.
 */
#include "download/web/WebAtlas.h"

#include "download/web/WebTexture.h"
#include "res/lifetime/ShaderCache.h"

namespace orv {

WebAtlas* WebAtlas::LoadImage(const std::string& path, const std::string& spriteName,
                              engine::TextureFormat textureFormat) {
    // A hit ignores path and format: a name first loaded as RGB24 stays RGB24 when RGBA32 is
    // requested later.
    if (auto it = _webAtlases.find(spriteName); it != _webAtlases.end()) {
        return it->second.get();
    }
    auto texture = DecodeDataImage(path, spriteName, textureFormat);
    if (!texture) {
        return nullptr;
    }
    auto entry = std::make_shared<WebAtlas>();
    entry->SetName(spriteName);
    entry->mSpriteData.name = spriteName;
    entry->mSpriteData.width = texture->Width();
    entry->mSpriteData.height = texture->Height();
    entry->mMaterial =
        std::make_shared<engine::Material>(ShaderCache::LoadShader("Unlit/Transparent Colored"));
    entry->mMaterial->SetName(spriteName);
    entry->mMaterial->SetTexture("_MainTex", texture.get());
    entry->mTexture = std::move(texture);
    // Taken before the move leaves entry empty.
    WebAtlas* raw = entry.get();
    _webAtlases.emplace(spriteName, std::move(entry));
    return raw;
}

void WebAtlas::Clear() {
    _webAtlases.clear();
}

}  // namespace orv
