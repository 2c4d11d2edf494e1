#pragma once
// A game packed by the authoring tool's code, installed with the resource
// module running, for the asset loaders and the facade:
//
//   ui/icons/hero.bytes      textures hero_01, hero_02 (Hero_01.png, Hero_02.png),
//                            text asset notes
//   prefabs/hero.prefab.bytes  a scene-object template
//   mat/hero.mat.bytes       a material -> ui/icons/hero.bytes
//   mat/top.mat.bytes        a material -> mat/mid.mat.bytes
//   mat/mid.mat.bytes        a material -> ui/icons_web.bytes
//   ui/icons_web.bytes       texture far; a web bundle (not in the package)

#include <filesystem>
#include <string>

#include "apps/orv/pack/Pack.h"
#include "engine/assets/Texture2D.h"
#include "engine/package/Package.h"
#include "res/FileUtils.h"
#include "res/ResIndex.h"
#include "tests/res/BundleTestFixture.h"

namespace orv::test {

class PackedGameFixture : public BundleFixture {
protected:
    static constexpr const char* kHero = "ui/icons/hero/Hero_01.png";
    static constexpr const char* kHeroBundle = "ui/icons/hero.bytes";
    static constexpr const char* kWebBundle = "ui/icons_web.bytes";

    void SetUp() override {
        const std::string config = R"({"ab_dirs": ["ui"]})";
        _src.Write("package.json", R"({"identifier": "com.orv.sample", "version": "1.0.0"})");
        _src.Write("config.json", config);
        _src.Write("HotRes/ui/icons/hero/Hero_01.png", TinyPng());
        _src.Write("HotRes/ui/icons/hero/Hero_02.png", TinyPng());
        _src.Write("HotRes/ui/icons/hero/notes.txt", "hero notes");
        _src.Write("HotRes/ui/icons_web/far.png", TinyPng());
        _src.Write("HotRes/prefabs/Hero.prefab",
                   R"({"name": "Hero", "children": [{"name": "Head"}]})");
        _src.Write("HotRes/mat/hero.mat", Material("ui/icons/hero.bytes", "hero_01"));
        _src.Write("HotRes/mat/mid.mat", Material(kWebBundle, "far"));
        _src.Write("HotRes/mat/top.mat", Material("mat/mid.mat.bytes", "mid"));
        PackOptions options;
        options.webBundles = {kWebBundle};
        options.cdnDirectory = (_dir / "cdn").string();
        ASSERT_NO_FATAL_FAILURE(PackAndBoot(_src, options, config));
    }
    void TearDown() override { engine::Package::ClearCache(); }

    static std::string Material(const std::string& bundle, const std::string& asset) {
        return R"({"shader": "UI/Default", "textures": {"_MainTex": {"bundle": ")" + bundle +
               R"(", "asset": ")" + asset + R"("}}})";
    }

    // The web records the package update check makes from the index.
    static void WriteWebRecords() {
        auto entries = ResIndex::Parse(FileUtils::ReadResString("version.json"), "version.json");
        ASSERT_TRUE(entries);
        for (const auto& entry : *entries) {
            if (entry.type == ResIndex::TypeWeb) {
                engine::PreferenceStore::SetString(ResIndex::LazyRecordKey(entry),
                                                   ResIndex::LazyRecordValue(entry, "1.0.0"));
            }
        }
    }

    static std::shared_ptr<AssetBundleLoader> CachedBundle(const std::string& url) {
        return Cached(url);
    }

    TempDir _src;
};

}  // namespace orv::test
