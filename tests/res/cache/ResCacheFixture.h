#pragma once
// A game packed by the authoring tool's code for the binding helpers, with
// the framework's built-in resources registered (the loading indicator):
//
//   ui/atlas.bytes   template Common (a UIAtlas with sprite "star" over the
//                    texture sheet), material common_mat, texture sheet
//   ui/tex.bytes     textures face, back
//   ui/multi.bytes   template Items (a MulSpriteAtlas with sprite sword,
//                    normal and clip materials)
//   prefabs/hero.prefab.bytes  template Hero with a child Head
//   text/notes.txt.bytes       text asset notes

#include <string>

#include "engine/package/Package.h"
#include "engine/scene/SceneObject.h"
#include "res/ResManager.h"
#include "res/loader/AssetLoader.h"
#include "tests/res/BundleTestFixture.h"
#include "tests/res/LoadReceived.h"
#include "ui/windows/DefaultResources.h"

namespace orv::test {

class ResCacheFixture : public BundleFixture {
protected:
    static constexpr const char* kAtlas = "ui/atlas/Common.prefab";
    static constexpr const char* kFace = "ui/tex/face.png";
    static constexpr const char* kBack = "ui/tex/back.png";
    static constexpr const char* kItems = "ui/multi/Items.prefab";
    static constexpr const char* kHero = "prefabs/Hero.prefab";
    static constexpr const char* kNotes = "text/notes.txt";

    void SetUp() override {
        DefaultResources::Register();
        const std::string config = R"({"ab_dirs": ["ui"]})";
        _src.Write("package.json", R"({"identifier": "com.orv.cache", "version": "1.0.0"})");
        _src.Write("config.json", config);
        _src.Write("HotRes/ui/atlas/sheet.png", TinyPng());
        _src.Write("HotRes/ui/atlas/common_mat.mat",
                   R"({"shader": "Unlit/Transparent Colored", "textures": {"_MainTex": )" +
                       Ref("ui/atlas.bytes", "sheet") + "}}");
        _src.Write(
            "HotRes/ui/atlas/Common.prefab",
            R"({"name": "Common", "components": [{"type": "UIAtlas", "fields": {"material": )" +
                Ref("ui/atlas.bytes", "common_mat") +
                R"(, "sprites": [{"name": "star", "x": 0, "y": 0, "width": 2, "height": 2}]}}]})");
        _src.Write("HotRes/ui/tex/face.png", TinyPng());
        _src.Write("HotRes/ui/tex/back.png", TinyPng());
        _src.Write("HotRes/ui/multi/sheet.png", TinyPng());
        _src.Write("HotRes/ui/multi/sword.sprite",
                   R"({"texture": )" + Ref("ui/multi.bytes", "sheet") + "}");
        _src.Write("HotRes/ui/multi/normal.mat", R"({"shader": "Sprites/Default"})");
        _src.Write("HotRes/ui/multi/clip.mat",
                   R"({"shader": "Hidden/Unlit/Transparent Colored 1"})");
        _src.Write("HotRes/ui/multi/Items.prefab",
                   R"({"name": "Items", "components": [{"type": "MulSpriteAtlas", "fields": )"
                   R"({"mAtlases": [{"material": )" +
                       Ref("ui/multi.bytes", "normal") + R"(, "clipMaterial": )" +
                       Ref("ui/multi.bytes", "clip") + R"(, "mSprites": [)" +
                       Ref("ui/multi.bytes", "sword") + "]}]}}]}");
        _src.Write("HotRes/prefabs/Hero.prefab",
                   R"({"name": "Hero", "layer": 3, "children": [{"name": "Head"}]})");
        _src.Write("HotRes/text/notes.txt", "hero notes");
        ASSERT_NO_FATAL_FAILURE(PackAndBoot(_src, PackOptions{}, config));
    }
    void TearDown() override { engine::Package::ClearCache(); }

    static std::string Ref(const std::string& bundle, const std::string& asset) {
        return R"({"bundle": ")" + bundle + R"(", "asset": ")" + asset + R"("})";
    }

    // The cache-pool asset loader of (path, T), or null.
    template <class T>
    static std::shared_ptr<AssetLoader> CachedAsset(const std::string& path) {
        return AbstractLoader::GetCacheLoader<AssetLoader>(path, T::StaticType());
    }
    // Runs the frame's pending destructions.
    void EndFrame() { _player.Frame(1.0f / 30.0f); }

    TempDir _src;
};

}  // namespace orv::test
