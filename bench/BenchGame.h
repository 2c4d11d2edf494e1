#pragma once
// A game for the resource benchmarks: a directory package holding the
// bundle manifest, bundles written into the data directory, the path roots
// set, and a player with the resource module running.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/OrvDef.h"
#include "engine/assets/AssetBundleManifest.h"
#include "engine/assets/BundleFormat.h"
#include "engine/scene/Player.h"
#include "engine/scene/SceneObject.h"
#include "res/ResModule.h"
#include "res/loader/AbstractLoader.h"
#include "res/loader/AssetBundleLoader.h"
#include "tests/support/PackageBuilder.h"
#include "tests/support/TempDir.h"

namespace bench {

struct BenchGame {
    orv::test::TempDir dir;
    std::unique_ptr<orv::test::PackageInstall> install;
    std::unique_ptr<orv::engine::Player> player;

    // `writeBundles` runs once the path roots are set, to write the bundles
    // (and anything else) into the data directory.
    BenchGame(std::vector<orv::engine::AssetBundleManifest::Record> records,
              const std::function<void()>& writeBundles) {
        using namespace orv;
        engine::BundleWriter manifest;
        manifest.Add(engine::AssetBundleManifest::kEntryName, "AssetBundleManifest",
                     engine::AssetBundleManifest(std::move(records)).ToJson());
        engine::Bytes manifestBytes = manifest.Build();
        test::PackageBuilder builder;
        builder.AddResource("Android", std::string(manifestBytes.begin(), manifestBytes.end()));
        auto package = builder.Write(dir / "game", test::PackageKind::Directory);
        install = std::make_unique<test::PackageInstall>(package, dir / "data");
        OrvDef::InitResSetting();
        writeBundles();
        player = std::make_unique<engine::Player>();
        auto* module = engine::SceneObject::Create("ResModule")->AddComponent<ResModule>();
        module->Run();
        AssetBundleLoader::ReloadManifest();
        player->Frame(1.0f / 30.0f);
    }
    ~BenchGame() {
        orv::AbstractLoader::ReleaseAll();
        orv::AssetBundleLoader::Clear();
        player.reset();
    }
    BenchGame(const BenchGame&) = delete;
    BenchGame& operator=(const BenchGame&) = delete;
};

}  // namespace bench
