// The configured bundles preload beside the loading window at start, and a
// restart gives their references back before preloading them afresh.

#include <string>

#include <gtest/gtest.h>

#include "apps/orv/pack/Pack.h"
#include "core/shell/OrvApp.h"
#include "engine/assets/AssetBundle.h"
#include "res/loader/AssetBundleLoader.h"
#include "tests/support/ConsoleCapture.h"
#include "tests/support/GameFixture.h"
#include "tests/support/TempDir.h"
#include "ui/windows/UIManager.h"

namespace orv {
namespace {

std::shared_ptr<AbstractLoader> Cached(const std::string& url) {
    return AbstractLoader::GetCacheLoader<AssetBundleLoader>(url,
                                                             engine::AssetBundle::StaticType());
}

TEST(StartPreload, ConfiguredBundlesLoadWithTheLoadingWindowAndRestartReleasesThem) {
    test::ConsoleCapture console;
    test::TempDir source;
    test::GameFixture game;
    source.Write("package.json", R"({"identifier": "com.orv.preload", "version": "1.0.0"})");
    source.Write("config.json",
                 R"({"ab_dirs": ["ui"], "preload_abs": ["ui/pre.bytes", "ui/gone.bytes"]})");
    source.Write("HotRes/ui/pre/notes.txt", "preloaded");
    source.Write("Lua/main.lua", "function main() end");
    PackOptions options;
    options.format = PackageFormat::Directory;
    PackSummary summary;
    std::string error;
    ASSERT_TRUE(Pack(source.Str(), game.Package().Str(), options, summary, error)) << error;
    game.Boot();
    std::shared_ptr<AbstractLoader> first;
    for (int frame = 0; frame < 30 && !first; ++frame) {
        game.Frame();
        first = Cached("ui/pre.bytes");
    }
    ASSERT_TRUE(first);
    EXPECT_TRUE(UIManager::IsOpen("ui_loading"));
    EXPECT_EQ(first->RefCount(), 1);
    // The bundles load on worker threads: wait for the verdict, bounded, as a
    // loaded machine may take many frames.
    for (int frame = 0;
         frame < 600 && console.Count("Preload of the configured bundles failed") == 0; ++frame) {
        game.Frame();
    }
    EXPECT_EQ(console.Count("Preload of the configured bundles failed"), 1)
        << "the missing bundle is reported";

    OrvApp::NeedRestart = true;
    game.Frame();
    EXPECT_TRUE(first->IsDisposed()) << "the restart released the preload";
    std::shared_ptr<AbstractLoader> second;
    for (int frame = 0; frame < 30 && !second; ++frame) {
        game.Frame();
        second = Cached("ui/pre.bytes");
    }
    ASSERT_TRUE(second);
    EXPECT_NE(second, first);
    EXPECT_EQ(second->RefCount(), 1);
}

}  // namespace
}  // namespace orv
