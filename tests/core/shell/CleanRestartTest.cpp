// A restart gives back everything the game's previous run held: after many
// restarts with connections, requests, downloads, routines and loaders in
// use at the moment of each one, the process holds no more threads,
// descriptors, loaders or Lua registry entries than after the first start.

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "core/shell/OrvApp.h"
#include "engine/PreferenceStore.h"
#include "engine/Screen.h"
#include "engine/http/WebRequest.h"
#include "net/SocketConnection.h"
#include "res/loader/AbstractLoader.h"
#include "scripting/LuaManager.h"
#include "scripting/bind/LuaState.h"
#include "tests/support/ConsoleCapture.h"
#include "tests/support/GameFixture.h"
#include "tests/support/GameServer.h"
#include "tests/support/HttpTestServer.h"
#include "tests/support/ProcessCounts.h"
#include "tests/support/TempDir.h"

namespace orv {
namespace {

// Each start opens a connection and sends a frame, starts a request, two
// downloads, a routine and two loads, and says when the echo came back. A
// restart then finds all of them in use: the trickling answers take six
// seconds, the routine waits a day, one loader reference is held by the
// state and one by a callback's upvalue. The transfers name their start, so
// that the test can tell when this start's are on the wire.
constexpr const char* kMain = R"(
function main()
    local url = PreferenceStore.GetString("restart.url")
    local start = "?start=" .. PreferenceStore.GetInt("restart.start")
    local sc = SocketConnection.Create()
    sc.OnSocketConnected = function(s) s:Send(1, s:NextSequence(), "ping") end
    sc.OnSocketMessage = function(s, id, f, b, body) print("echo " .. body) end
    sc:Connect("127.0.0.1", PreferenceStore.GetInt("restart.port"))

    local request = HttpRequest.New(url .. "/slow" .. start, "GET")
    request:AddCallback(function(res) print("request done") end)
    request:Send()
    ResManager.DownloadBytes(url .. "/bytes" .. start, function(status, bytes) end)
    ResManager.DownloadFile(url .. "/file" .. start, "", "restart/file.bin", function(status) end)

    OrvCo.WaitForTime(86400, function() print("never") end, "restart.wait")
    ResManager.LoadAsset("text/hello.txt", TextAsset)
    ResManager.LoadAssetAsync("ui/common/icon.png", Texture2D, function(ok, tex, loader)
        held = loader
    end)
    print("game started")
end
)";

std::size_t LoaderCount() {
    std::size_t count = 0;
    AbstractLoader::ForEachLoader([&](AbstractLoader&) { ++count; });
    return count;
}

int RegistrySize() {
    lua_State* L = LuaManager::Instance->GetLuaState()->L();
    int count = 0;
    lua_pushnil(L);
    while (lua_next(L, LUA_REGISTRYINDEX) != 0) {
        ++count;
        lua_pop(L, 1);
    }
    return count;
}

struct Counts {
    int threads = test::ThreadCount();
    int descriptors = test::DescriptorCount();
    std::size_t loaders = LoaderCount();
    int registry = RegistrySize();
    std::size_t connections = SocketConnection::Live().size();
    std::size_t requests = engine::WebRequest::InFlight().size();
};

class CleanRestartTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::copy(std::string(ORV_EXAMPLES_DIR) + "/minimal", source.Path(),
                              std::filesystem::copy_options::recursive |
                                  std::filesystem::copy_options::overwrite_existing);
        source.Write("config.json", R"({"ab_dirs": ["ui", "text"]})");
        source.Write("Lua/main.lua", kMain);
        std::string error;
        ASSERT_TRUE(game.PackFrom(source, error)) << error;

        test::HttpTestServer::Answer trickle;
        trickle.body = std::string(10000, 'x');
        trickle.fault = test::HttpTestServer::Fault::Trickle;
        trickle.chunks = 30;
        trickle.interval = std::chrono::milliseconds(200);
        for (const char* path : kTransfers) {
            http.Route(path, trickle);
        }
        engine::PreferenceStore::SetString("restart.url", http.Url(""));
        engine::PreferenceStore::SetInt("restart.start", 1);
        engine::PreferenceStore::SetInt("restart.port", server.Port());
        // Small frames: the loading window is drawn at every restart.
        engine::Screen::SetResolution(128, 72, false);
        game.Boot();
    }
    void TearDown() override { engine::Screen::Reset(); }

    // Restarts the game as the given start and steps frames until it has its
    // echo back. The frame of the restart has waited for the downloads it
    // cancelled, so none of their file threads is left (the new start's
    // transfers begin frames later).
    void Restart(int start) {
        engine::PreferenceStore::SetInt("restart.start", start);
        OrvApp::NeedRestart = true;
        game.Frame();
        EXPECT_EQ(0, test::ThreadCount(kFileThreads)) << "restart to start " << start;
        UntilStarted(start);
    }
    void UntilStarted(int start) {
        if (game.FrameUntil(
                [&] {
                    return console.Count("echo ping") >= start &&
                           console.Count("game started") >= start &&
                           LuaManager::Instance->HasLiveState();
                },
                "the start to finish")) {
            return;
        }
        std::string lines;
        for (const std::string& text : console.Texts()) {
            lines += text + "\n";
        }
        FAIL() << "start " << start << " did not finish:\n" << lines;
    }
    // Steps frames until the server is answering every transfer of this
    // start. Before that, how many of their threads (a file download has two)
    // and descriptors exist depends on how far the client has got, so counts
    // taken earlier are not comparable.
    void UntilTransfersArrive(int start) {
        const std::string tag = std::to_string(start);
        auto arrived = [&](const char* path) {
            auto requests = http.Requests(path);
            return std::any_of(requests.begin(), requests.end(), [&](const auto& request) {
                auto it = request.params.find("start");
                return it != request.params.end() && it->second == tag;
            });
        };
        ASSERT_TRUE(game.FrameUntil(
            [&] { return std::all_of(std::begin(kTransfers), std::end(kTransfers), arrived); },
            "the transfers of the start to reach the server"));
    }

    static constexpr const char* kTransfers[] = {"/slow", "/bytes", "/file"};
    static constexpr const char* kFileThreads = "orv-http-";

    test::TempDir source;
    test::GameServer server{{.echo = true}};
    test::HttpTestServer http;
    test::ConsoleCapture console;
    test::GameFixture game;
};

TEST_F(CleanRestartTest, TwoHundredRestartsInTheMiddleOfEverythingLeaveTheCountsFlat) {
    constexpr int kRestarts = 200;
    // The first two starts bring up what lives for the whole process (the
    // I/O and HTTP threads, the first state's libraries).
    UntilStarted(1);
    Restart(2);
    UntilTransfersArrive(2);
    const Counts first;
    EXPECT_EQ(2, test::ThreadCount(kFileThreads)) << "the file download writes and digests";
    EXPECT_EQ(first.connections, 1u);
    EXPECT_GE(first.requests, 1u) << "the trickles are still in flight";

    for (int start = 3; start < kRestarts + 3 && !HasFatalFailure(); ++start) {
        Restart(start);
    }
    UntilTransfersArrive(kRestarts + 2);
    const std::size_t connections = SocketConnection::Live().size();
    const std::size_t requests = engine::WebRequest::InFlight().size();
    // The servers here are in this process: their side of a connection the
    // restart cut closes (and its thread ends) when their next read or write
    // fails, a moment after the restart. What the client leaks never comes
    // back, and the trickles it would leak last longer than this.
    game.FrameUntil(
        [&] {
            return test::DescriptorCount() <= first.descriptors &&
                   test::ThreadCount() <= first.threads;
        },
        "the counts to settle", std::chrono::seconds(3));
    Counts last;
    last.connections = connections;
    last.requests = requests;
    std::printf(
        "after %d restarts: threads %d -> %d, descriptors %d -> %d, loaders %zu -> %zu, "
        "registry %d -> %d, connections %zu -> %zu, requests %zu -> %zu\n",
        kRestarts, first.threads, last.threads, first.descriptors, last.descriptors, first.loaders,
        last.loaders, first.registry, last.registry, first.connections, last.connections,
        first.requests, last.requests);
    EXPECT_LE(last.threads, first.threads);
    EXPECT_LE(last.descriptors, first.descriptors);
    EXPECT_EQ(last.loaders, first.loaders);
    EXPECT_EQ(last.registry, first.registry);
    EXPECT_EQ(last.connections, first.connections);
    EXPECT_LE(last.requests, first.requests);
    EXPECT_EQ(0, console.Count("never"));
    EXPECT_EQ(0, console.Count("request done")) << "no callback reaches a torn-down state";
}

}  // namespace
}  // namespace orv
