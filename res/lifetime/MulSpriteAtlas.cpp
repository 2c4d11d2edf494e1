/*
 * Reads a list of sprite atlases from a template and answers lookups by sprite name across them.
 * DeclareFields registers a reader that builds the whole list and then hands it to the component.
 * The getters share one path: GetSpriteAtlasShared fills mAtlasIndices, a map from sprite name to
 * atlas position, and the others ask the atlas it finds for a material or sprite.
 */
#include "res/lifetime/MulSpriteAtlas.h"

#include <mutex>

#include "engine/assets/ComponentFields.h"
#include "engine/assets/Material.h"
#include "engine/assets/Sprite.h"

namespace orv {

namespace {

// One authored atlas: {"material", "clipMaterial", "mSprites"}; absent
// members stay empty, a member of the wrong shape refuses the field.
bool ReadAtlas(const engine::FieldReader& value, SpriteAtlas& atlas) {
    auto material = value.Member("material");
    auto clipMaterial = value.Member("clipMaterial");
    if ((material && !material->Read(atlas.material)) ||
        (clipMaterial && !clipMaterial->Read(atlas.clipMaterial))) {
        return false;
    }
    auto sprites = value.Member("mSprites");
    if (!sprites) {
        return true;
    }
    auto elements = sprites->Elements();
    if (!elements) {
        return false;
    }
    for (const auto& element : *elements) {
        engine::Ref<engine::Sprite> sprite;
        if (!element.Read(sprite)) {
            return false;
        }
        // On a later failure the atlas is left partly filled, which is harmless because the caller
        // drops it when this returns false.
        atlas.mSprites.push_back(sprite);
    }
    return true;
}

}  // namespace

MulSpriteAtlas::MulSpriteAtlas(const MulSpriteAtlas& other) : Component(other) {
    for (const auto& atlas : other.mAtlases) {
        // Null slots are copied as null, so that every atlas keeps its position. The sprite and
        // material references are copied, not the assets behind them.
        mAtlases.push_back(atlas ? std::make_shared<SpriteAtlas>(*atlas) : nullptr);
    }
}

void MulSpriteAtlas::DeclareFields() {
    static std::once_flag declared;
    std::call_once(declared, [] {
        engine::ComponentFields::Declare(
            StaticType(), "mAtlases", [](engine::Component& c, const engine::FieldReader& value) {
                auto elements = value.Elements();
                if (!elements) {
                    return false;
                }
                // The list is built aside, so one refused element leaves the component's mAtlases
                // as it was.
                std::vector<std::shared_ptr<SpriteAtlas>> atlases;
                for (const auto& element : *elements) {
                    auto atlas = std::make_shared<SpriteAtlas>();
                    if (!ReadAtlas(element, *atlas)) {
                        return false;
                    }
                    atlases.push_back(std::move(atlas));
                }
                static_cast<MulSpriteAtlas&>(c).mAtlases = std::move(atlases);
                return true;
            });
    });
}

// The name is that of a sprite, not of an atlas. The raw pointer stays valid only as long as
// mAtlases or another shared_ptr holds the atlas.
SpriteAtlas* MulSpriteAtlas::GetSpriteAtlas(std::string_view name) {
    return GetSpriteAtlasShared(name).get();
}

std::shared_ptr<SpriteAtlas> MulSpriteAtlas::GetSpriteAtlasShared(std::string_view name) {
    if (mAtlases.empty()) {
        return nullptr;
    }
    if (mAtlasIndices.empty()) {
        // Positions are entered in ascending order and Init overwrites, which makes the last atlas
        // win: with "a" and "b" in atlas 0 and "b" in atlas 1, the map ends as a to 0 and b to 1.
        for (int i = 0; i < static_cast<int>(mAtlases.size()); ++i) {
            if (mAtlases[i]) {
                mAtlases[i]->Init(mAtlasIndices, i);
            }
        }
    }
    auto it = mAtlasIndices.find(std::string(name));
    return it == mAtlasIndices.end() ? nullptr : mAtlases[it->second];
}

engine::Material* MulSpriteAtlas::GetMaterial(std::string_view name) {
    SpriteAtlas* atlas = GetSpriteAtlas(name);
    return atlas ? atlas->GetMaterial() : nullptr;
}

engine::Material* MulSpriteAtlas::GetClipMaterial(std::string_view name) {
    SpriteAtlas* atlas = GetSpriteAtlas(name);
    return atlas ? atlas->GetClipMaterial() : nullptr;
}

engine::Sprite* MulSpriteAtlas::GetSprite(std::string_view name) {
    SpriteAtlas* atlas = GetSpriteAtlas(name);
    return atlas ? atlas->GetSprite(name) : nullptr;
}

}  // namespace orv
