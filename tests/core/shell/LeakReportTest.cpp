// The leak report tells what the game's scripts left alive and only that:
// every object a script had made, whichever helper made it, counted again
// after each restart it survives; the loader references a script took and
// never gave back; nothing the framework keeps on its own account.

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/shell/LeakReport.h"
#include "core/shell/OrvApp.h"
#include "engine/Screen.h"
#include "engine/assets/Texture2D.h"
#include "engine/render/Camera.h"
#include "engine/scene/SceneObject.h"
#include "scripting/LuaManager.h"
#include "tests/support/ConsoleCapture.h"
#include "tests/support/GameFixture.h"
#include "tests/support/TempDir.h"

namespace orv {
namespace {

// Lines 2..6 leak an object or an asset at every start, each through another
// helper; the rest is given back or kept by the framework: a framework
// window, a skeleton built from text assets (the object destroyed), a text
// copy destroyed, a synchronous load that keeps its reference, and a loader
// reference given back inside its callback, one handed to a holder. Line 15
// keeps one reference.
constexpr const char* kMain = R"(function main()
    OrvUtils.CreateCamera("BootCamera", "Untagged")
    UITools.AddChild(nil)
    Object.Instantiate(SceneObject.New("Original"))
    Mesh.CreatePlane(1, 1)
    ResCache.AddSceneObjectAsync(nil, "fx/thing.prefab", function(ok) print("thing " .. tostring(ok)) end)
    print("alert " .. tostring(UIManager.ShowConfirmAlert("t", "m", "ok", false, nil, nil) ~= nil))
    local dancer = SceneObject.New("Dancer")
    dancer:AddComponent(MeshRenderer)
    dancer:AddComponent(SkeletonAnimation)
    dancer:AddComponent(SkelAnim):BuildSkeletonDataAsset("fx/dancer")
    Object.DestroyImmediate(dancer)
    Object.Destroy(ResCache.LoadTextAsset("text/hello.txt"))
    ResManager.LoadAsset("text/hello.txt", TextAsset)
    ResManager.LoadAssetAsync("ui/common/icon.png", Texture2D, function(ok, t, loader) kept = loader end)
    ResManager.LoadAsset("ui/common/icon.png", Texture2D, function(ok, t, loader) loader:Release() end)
    local holder = SceneObject.FindWithTag("LUi")
    ResManager.LoadAsset("ui/common/icon.png", Texture2D, function(ok, t, loader)
        CacheNoClear.Register(holder, loader)
    end)
    print("game started " .. tostring(holder ~= nil))
end
)";

void WriteSkeleton(const std::filesystem::path& fx) {
    std::filesystem::create_directories(fx);
    std::ofstream(fx / "thing.prefab") << R"({"name": "Thing", "id": 1})";
    std::ofstream(fx / "dancer.skel.json") << R"({
      "bones": [{"name": "root"}],
      "slots": [{"name": "body", "bone": "root", "attachment": "quad"}],
      "skins": [{"name": "default", "attachments": {"body": {"quad": {"width": 4, "height": 4}}}}],
      "animations": {"idle": {"bones": {"root": {"translate": [{"time": 0, "x": 0}]}}}}})";
    std::ofstream(fx / "dancer.atlas")
        << "page: dancer.png\n  size: 4, 4\nregion: quad\n  bounds: 0, 0, 4, 4\n";
    engine::Texture2D white(4, 4);
    white.SetPixels32(std::vector<engine::Color32>(16, {255, 255, 255, 255}));
    const engine::Bytes png = white.EncodeToPNG();
    std::ofstream(fx / "dancer.png", std::ios::binary)
        .write(reinterpret_cast<const char*>(png.data()), static_cast<long>(png.size()));
    std::ofstream(fx / "dancer_Material.mat")
        << R"({"shader": "Sprites/Default", "textures": {"_MainTex": )"
           R"({"bundle": "fx/dancer.png.bytes", "asset": "dancer"}}})";
}

const LeakReport::Kind* Find(const std::vector<LeakReport::Kind>& kinds, const std::string& name) {
    const auto it = std::find_if(kinds.begin(), kinds.end(),
                                 [&](const LeakReport::Kind& kind) { return kind.name == name; });
    return it == kinds.end() ? nullptr : &*it;
}

std::string Joined(const LeakReport::Kind* kind) {
    std::string text;
    for (const std::string& line : kind ? kind->details : std::vector<std::string>{}) {
        text += line + "\n";
    }
    return text;
}

int LiveCameras() {
    int count = 0;
    for (engine::Camera* camera : engine::Camera::allCameras()) {
        count += camera->GetSceneObject()->Name() == "BootCamera";
    }
    return count;
}

class LeakReportTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::copy(std::string(ORV_EXAMPLES_DIR) + "/minimal", source.Path(),
                              std::filesystem::copy_options::recursive |
                                  std::filesystem::copy_options::overwrite_existing);
        source.Write("config.json", R"({"ab_dirs": ["ui", "text", "fx"]})");
        source.Write("Lua/main.lua", kMain);
        WriteSkeleton(source.Path() / "HotRes" / "fx");
        std::string error;
        ASSERT_TRUE(game.PackFrom(source, error)) << error;
        engine::Screen::SetResolution(128, 72, false);
        game.Boot();
    }
    void TearDown() override { engine::Screen::Reset(); }

    // Steps frames until this start's game has run and its instance came.
    void UntilStarted(int start) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (std::chrono::steady_clock::now() < end) {
            game.Frame();
            if (console.Count("game started") >= start && console.Count("thing true") >= start &&
                LuaManager::Instance->HasLiveState()) {
                return;
            }
        }
        FAIL() << "start " << start << " did not finish";
    }

    test::TempDir source;
    test::ConsoleCapture console;
    test::GameFixture game;
};

TEST_F(LeakReportTest, EveryScriptMadeObjectIsToldAtEachRestartAndNothingTheFrameworkKeeps) {
    for (int start = 1; start <= 3 && !HasFatalFailure(); ++start) {
        if (start > 1) {
            OrvApp::NeedRestart = true;
        }
        UntilStarted(start);
        ASSERT_EQ(start, console.Count("alert true")) << "the framework window was shown";
        ASSERT_EQ(start, console.Count("game started true")) << "the holder's object was found";
        const std::vector<LeakReport::Kind> kinds = LeakReport::Gather();

        // Five objects per start survive each restart, as script-made
        // objects do: the report grows with them.
        const LeakReport::Kind* objects = Find(kinds, "scene objects made by scripts");
        ASSERT_NE(nullptr, objects);
        const std::string objectLines = Joined(objects);
        EXPECT_EQ(5 * start, objects->count) << objectLines;
        EXPECT_EQ(start, LiveCameras());
        for (const char* made : {"\"BootCamera\"", "\"GameObject\"", "\"Original\"",
                                 "\"Original(Clone)\"", "\"thing\""}) {
            EXPECT_NE(std::string::npos, objectLines.find(made)) << made << "\n" << objectLines;
        }
        for (const char* site :
             {"BootCamera\" (instance", "made at src/main.lua:2", "made at src/main.lua:3",
              "made at src/main.lua:4", "made at src/main.lua:6"}) {
            EXPECT_NE(std::string::npos, objectLines.find(site)) << site << "\n" << objectLines;
        }
        for (const char* kept : {"Dancer", "ui_alert"}) {
            EXPECT_EQ(std::string::npos, objectLines.find(kept)) << kept;
        }

        const LeakReport::Kind* assets = Find(kinds, "assets made by scripts");
        ASSERT_NE(nullptr, assets);
        EXPECT_EQ(start, assets->count) << Joined(assets);
        EXPECT_NE(std::string::npos, Joined(assets).find("(Mesh, instance"));
        EXPECT_NE(std::string::npos, Joined(assets).find("made at src/main.lua:5"));

        // The one reference the script kept; the skeleton's text assets,
        // the kept copy's and the synchronous load's are the framework's.
        const LeakReport::Kind* loaders = Find(kinds, "loaders");
        ASSERT_NE(nullptr, loaders);
        EXPECT_EQ(1, loaders->count) << Joined(loaders);
        EXPECT_NE(std::string::npos,
                  Joined(loaders).find("ui/common/icon.png (Texture2D, AssetLoader) count 1\n"
                                       "    taken at src/main.lua:15\n"))
            << Joined(loaders);
    }
    EXPECT_EQ(1, console.Count("[Leaks]: at restart: 5 scene objects made by scripts"));
    EXPECT_EQ(1, console.Count("[Leaks]: at restart: 10 scene objects made by scripts"));
    EXPECT_EQ(2, console.Count("[Leaks]: at restart: 1 loaders still alive"));
}

}  // namespace
}  // namespace orv
