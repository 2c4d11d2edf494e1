#pragma once
// Real bundle files in a real package (zip or directory, by the test
// parameter) and data directory, a player with the resource module
// component, and the preference store in the data directory.

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "apps/orv/pack/Pack.h"
#include "core/OrvDef.h"
#include "core/config/OrvConf.h"
#include "engine/PreferenceStore.h"
#include "engine/assets/AssetBundle.h"
#include "engine/assets/AssetBundleManifest.h"
#include "engine/assets/BundleFormat.h"
#include "engine/assets/TextAsset.h"
#include "engine/assets/Texture2D.h"
#include "engine/scene/Player.h"
#include "engine/scene/SceneObject.h"
#include "res/ResModule.h"
#include "res/loader/AssetBundleLoader.h"
#include "res/loader/AssetBundleManifestLoader.h"
#include "tests/res/ResFixture.h"
#include "tests/support/ConsoleCapture.h"
#include "tests/support/PollUntil.h"

namespace orv::test {

// A bundle file holding one text asset per (name, text).
inline std::string BundleBytes(const std::map<std::string, std::string>& texts) {
    engine::BundleWriter writer;
    for (const auto& [name, text] : texts) {
        writer.Add(name, "TextAsset", text);
    }
    engine::Bytes bytes = writer.Build();
    return std::string(bytes.begin(), bytes.end());
}

// A 2x2 PNG image.
inline std::string TinyPng() {
    engine::Texture2D texture(2, 2);
    auto bytes = texture.EncodeToPNG();
    return std::string(bytes.begin(), bytes.end());
}

// The manifest bundle: each bundle with its direct dependencies.
inline std::string ManifestBytes(const std::vector<engine::AssetBundleManifest::Record>& records) {
    engine::BundleWriter writer;
    writer.Add(engine::AssetBundleManifest::kEntryName, "AssetBundleManifest",
               engine::AssetBundleManifest(records).ToJson());
    engine::Bytes bytes = writer.Build();
    return std::string(bytes.begin(), bytes.end());
}

class BundleFixture : public ResFixture {
protected:
    BundleFixture() {
        AbstractLoader::ReleaseAll();
        AssetBundleLoader::Clear();
        OrvConf::Clear();
    }
    ~BundleFixture() override {
        AbstractLoader::ReleaseAll();
        AssetBundleLoader::Clear();
        engine::AssetBundle::UnloadAllAssetBundles(true);
        OrvConf::Clear();
        engine::PreferenceStore::DeleteAll();
        engine::PreferenceStore::Close();
    }

    // Installs the package, opens the store and creates the component; the
    // manifest is loaded when the package has one.
    void Boot(const PackageBuilder& builder) {
        Install(builder);
        StartModule();
        AssetBundleLoader::ReloadManifest();
    }

    // Packs the source folder with the authoring tool's code, in the test
    // parameter's package form, installs it, reads `config` and boots the
    // resource module on it with the manifest loaded.
    void PackAndBoot(const TempDir& source, PackOptions options, const std::string& config) {
        options.format =
            GetParam() == PackageKind::Zip ? PackageFormat::Zip : PackageFormat::Directory;
        PackSummary summary;
        std::string error;
        _package = _dir / (GetParam() == PackageKind::Zip ? "game.apk" : "game");
        ASSERT_TRUE(Pack(source.Str(), _package.string(), options, summary, error)) << error;
        _install.emplace(_package, _dir / "data");
        OrvDef::InitResSetting();
        StartModule();
        OrvConf::InitConfig(config);
        ASSERT_TRUE(AssetBundleLoader::ReloadManifest());
    }

    void StartModule() {
        engine::PreferenceStore::Open((_dir / "data").string());
        _module = engine::SceneObject::Create("ResModule")->AddComponent<ResModule>();
        _module->Run();
    }

    static std::shared_ptr<AssetBundleLoader> Load(const std::string& url,
                                                   LoaderMode mode = LoaderMode::Sync) {
        auto loader = AssetBundleLoader::Loader(url, mode);
        loader->Start();
        return loader;
    }
    static std::shared_ptr<AssetBundleLoader> Cached(const std::string& url) {
        return AbstractLoader::GetCacheLoader<AssetBundleLoader>(url,
                                                                 engine::AssetBundle::StaticType());
    }
    // The text of an asset of the loader's bundle, or "<none>".
    static std::string Text(const AbstractLoader& loader, const std::string& name) {
        auto* bundle = engine::Cast<engine::AssetBundle>(loader.ResultObject());
        auto* asset = bundle ? bundle->LoadAsset<engine::TextAsset>(name) : nullptr;
        return asset ? std::string(asset->Text()) : "<none>";
    }
    // Open engine bundles whose location ends with the bundle path.
    static int OpenCount(const std::string& bundlePath) {
        int count = 0;
        for (auto* bundle : engine::AssetBundle::GetAllLoadedAssetBundles()) {
            if (bundle->Location().ends_with("/" + bundlePath)) {
                ++count;
            }
        }
        return count;
    }

    // Steps frames until done() holds (no frame when it holds already), for
    // at most a few seconds of real time (the engine reads bundle files on
    // its loading thread).
    ::testing::AssertionResult FramesUntil(const std::function<bool()>& done) {
        if (done()) {
            return ::testing::AssertionSuccess();
        }
        return PollUntil([&] { _player.Frame(1.0f / 30.0f); }, done, std::chrono::seconds(10));
    }

    engine::Player _player;
    ResModule* _module = nullptr;
    ConsoleCapture _console;
};

}  // namespace orv::test
