// The configured bundles preload beside the loading window at start, and a
// restart gives their references back before preloading them afresh.

#include <chrono>
#include <string>

#include <gtest/gtest.h>

#include "core/shell/OrvApp.h"
#include "engine/assets/AssetBundle.h"
#include "res/loader/AssetBundleLoader.h"
#include "tests/support/ConsoleCapture.h"
#include "tests/support/GameFixture.h"
#include "tests/support/TempDir.h"
#include "ui/windows/UIManager.h"

namespace orv {
namespace {

// Gives the loader that is in the cache for the url, or null while there is none, so a test can
// poll it. The look-up adds no reference, as the counts of 1 below show.
std::shared_ptr<AbstractLoader> Cached(const std::string& url) {
    return AbstractLoader::GetCacheLoader<AssetBundleLoader>(url,
                                                             engine::AssetBundle::StaticType());
}

// The bundles load on worker threads, so a loaded machine may take many
// frames.
constexpr std::chrono::seconds kLoadBound{20};

TEST(StartPreload, ConfiguredBundlesLoadWithTheLoadingWindowAndRestartReleasesThem) {
    test::ConsoleCapture console;
    test::TempDir source;
    test::GameFixture game;
    source.Write("package.json", R"({"identifier": "com.orv.preload", "version": "1.0.0"})");
    // The first bundle has a source folder below and the second has none, so a single start covers
    // both a preload that works and one that fails.
    source.Write("config.json",
                 R"({"ab_dirs": ["ui"], "preload_abs": ["ui/pre.bytes", "ui/gone.bytes"]})");
    source.Write("HotRes/ui/pre/notes.txt", "preloaded");
    source.Write("Lua/main.lua", "function main() end");
    std::string error;
    ASSERT_TRUE(game.PackFrom(source, error)) << error;
    game.Boot();
    std::shared_ptr<AbstractLoader> first;
    // The condition also stores the loader it finds, so the test keeps hold of the very object
    // that the preload made.
    ASSERT_TRUE(game.FrameUntil([&] { return (first = Cached("ui/pre.bytes")) != nullptr; },
                                "the preload", kLoadBound));
    EXPECT_TRUE(UIManager::IsOpen("ui_loading"));
    EXPECT_EQ(first->RefCount(), 1);
    // The result is not asserted here; the count below fails if the message never came, and also
    // if it came twice.
    game.FrameUntil([&] { return console.Contains("Preload of the configured bundles failed"); },
                    "the preload failure", kLoadBound);
    EXPECT_EQ(console.Count("Preload of the configured bundles failed"), 1)
        << "the missing bundle is reported";

    OrvApp::NeedRestart = true;
    game.Frame();
    EXPECT_TRUE(first->IsDisposed()) << "the restart released the preload";
    std::shared_ptr<AbstractLoader> second;
    ASSERT_TRUE(game.FrameUntil([&] { return (second = Cached("ui/pre.bytes")) != nullptr; },
                                "the preload after the restart", kLoadBound));
    // The test still holds the first loader, so its address cannot have been reused, and different
    // pointers really mean a new loader.
    EXPECT_NE(second, first);
    EXPECT_EQ(second->RefCount(), 1);
}

}  // namespace
}  // namespace orv
