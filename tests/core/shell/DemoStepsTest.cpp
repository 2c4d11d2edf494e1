// The demo's step runner on a booted game: a script error in any callback a
// step started fails that step at once with the error's text (not by its
// time-out), the game's own error hook still sees it, and the runner goes on
// with the next step and gives the hook back at the end.

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "tests/support/ConsoleCapture.h"
#include "tests/support/GameFixture.h"
#include "tests/support/TempDir.h"

namespace orv {
namespace {

// Each failing step raises from somewhere the step's own pcall does not
// reach; none of them calls done. Their errors come within two frames, well
// before the time-outs of two seconds (60 frames).
constexpr const char* kMain = R"(
local Steps = require("demo.steps")
local function gameHook(prefix, message, stackTrace)
    print("game hook: " .. prefix .. message)
end
__G__TRACKBACK_ERROR__ = gameHook

function main()
    local steps = Steps.New("test")
    steps:Add("frame callback", function(done)
        OrvCo.WaitForFrame(2, function() error("late boom") end)
    end, 2)
    steps:Add("routine", function(done)
        coroutine.start(function()
            coroutine.step()
            error("routine boom")
        end)
    end, 2)
    steps:Add("frame handler", function(done)
        local function handler()
            UpdateBeat:Remove(handler)
            error("handler boom")
        end
        UpdateBeat:Add(handler)
    end, 2)
    steps:Add("at once", function(done) error("early boom") end, 2)
    steps:Add("fine", function(done)
        OrvCo.WaitForFrame(1, function() done(true, "answered") end)
    end, 2)
    steps:Run(function(s)
        local passed, total = s:Counts()
        print(string.format("finished: %d of %d, hook given back: %s", passed, total,
            tostring(__G__TRACKBACK_ERROR__ == gameHook)))
    end)
end
)";

TEST(DemoSteps, AScriptErrorInAnyCallbackOfAStepFailsItAtOnce) {
    test::ConsoleCapture console;
    test::TempDir source;
    test::GameFixture game;
    source.Write("package.json", R"({"identifier": "com.orv.steps", "version": "1.0.0"})");
    source.Write("config.json", R"({"ab_dirs": []})");
    source.Write("Lua/main.lua", kMain);
    std::filesystem::create_directories(source / "Lua/demo");
    std::filesystem::copy_file(std::string(ORV_EXAMPLES_DIR) + "/demo/Lua/demo/steps.lua",
                               source / "Lua/demo/steps.lua");
    std::string error;
    ASSERT_TRUE(game.PackFrom(source, error)) << error;
    game.Boot();
    ASSERT_TRUE(game.FrameUntil([&] { return console.Contains("finished: "); },
                                "the steps to finish", std::chrono::seconds(10)));
    EXPECT_EQ(0, console.Count("no answer within"));

    // Lines that start with the prefix and hold the fragment.
    auto lines = [&](const std::string& prefix, const std::string& fragment) {
        int count = 0;
        for (const std::string& text : console.Texts()) {
            count += text.rfind(prefix, 0) == 0 && text.find(fragment) != std::string::npos;
        }
        return count;
    };
    struct Case {
        const char* step;
        const char* error;
        int hookCalls;  // the step's own pcall catches an error raised at once
    };
    for (const Case& c :
         {Case{"frame callback", "late boom", 1}, Case{"routine", "routine boom", 1},
          Case{"frame handler", "handler boom", 1}, Case{"at once", "early boom", 0}}) {
        SCOPED_TRACE(c.step);
        EXPECT_EQ(1, lines(std::string("demo: [FAILED] ") + c.step + ": error: ", c.error));
        EXPECT_EQ(c.hookCalls, lines("game hook: LUA ERROR: ", c.error));
    }
    EXPECT_EQ(1, console.Count("demo: [ok] fine: answered"));
    EXPECT_EQ(1, console.Count("finished: 1 of 5, hook given back: true"));
}

}  // namespace
}  // namespace orv
