/*
 * Runs the built orv program as a child process and judges it from outside, by its exit code,
 * printed text, captured frames, log files and recorded sound. Most tests pack the minimal
 * example, often with its main script replaced by one that prints marks to search for, and run it
 * for a set number of frames with a data directory of their own. RunProgram waits for the end and
 * collects the output; BackgroundRun leaves the program running, so that a test can wait for a
 * mark and then send a signal. Where --fixed-dt is given, the time of each frame is known and
 * poses, rates and sound windows can be worked out beforehand.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <sndfile.h>

#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "apps/orv/pack/Pack.h"
#include "engine/assets/Texture2D.h"
#include "tests/support/AudioTap.h"
#include "tests/support/PollUntil.h"
#include "tests/support/TempDir.h"

namespace orv {

namespace {

struct ProgramRun {
    // Stays -1 when no shell could be started, and is set to -1 when the shell did not end by
    // exiting, so it never looks like success.
    int exitCode = -1;
    std::string output;
};

// A shell command line, with its output and errors collected.
ProgramRun RunCommandLine(const std::string& commandLine) {
    ProgramRun run;
    // Errors join the normal output in one pipe, so the tests can search a single text for either.
    const std::string command = commandLine + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) {
        return run;
    }
    std::array<char, 4096> buffer;
    // The loop ends when fread returns 0, at the end of the output. Everything is read before
    // pclose, because a child with a full pipe would block or be cut off.
    while (std::size_t n = std::fread(buffer.data(), 1, buffer.size(), pipe)) {
        run.output.append(buffer.data(), n);
    }
    int status = pclose(pipe);
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

ProgramRun RunProgram(const std::string& arguments) {
    // The arguments pass through a shell without quoting, so a path holding a space would be split
    // in two.
    return RunCommandLine(std::string(ORV_PROGRAM) + " " + arguments);
}

// The program started in the background, its output going to a file.
class BackgroundRun {
public:
    BackgroundRun(const std::vector<std::string>& arguments, const std::filesystem::path& output)
        : _output(output) {
        // The program replaces the forked child directly, with no shell between, so _pid is the
        // program itself and signals reach it.
        _pid = fork();
        if (_pid == 0) {
            // Both streams share this file. It is truncated first, so WaitForOutput cannot find
            // text from an earlier run.
            int fd = open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            dup2(fd, STDOUT_FILENO);
            dup2(fd, STDERR_FILENO);
            std::vector<char*> argv{const_cast<char*>(ORV_PROGRAM)};
            for (const std::string& argument : arguments) {
                argv.push_back(const_cast<char*>(argument.c_str()));
            }
            // execv takes the end of the arguments from this null pointer.
            argv.push_back(nullptr);
            execv(ORV_PROGRAM, argv.data());
            // Reached only when execv fails. The child is still a copy of the test process here,
            // and a plain exit would run the test's own exit handlers and flush its buffers a
            // second time.
            _exit(127);
        }
    }
    ~BackgroundRun() {
        // Only a child not yet collected is killed, for instance when an ASSERT left the test
        // early. The check matters because kill reads a pid of -1 as every process it may signal.
        // The waitpid afterwards keeps the killed child from staying behind as a zombie.
        if (_pid > 0) {
            kill(_pid, SIGKILL);
            waitpid(_pid, nullptr, 0);
        }
    }
    std::string Output() const {
        std::ostringstream text;
        // The file is opened afresh on each call, so a poll sees what has been written since the
        // last one. A file that does not exist yet gives an empty string.
        text << std::ifstream(_output).rdbuf();
        return text.str();
    }
    // Waits (bounded) until the output holds the text.
    ::testing::AssertionResult WaitForOutput(const std::string& text) const {
        return Within([&] { return Output().find(text) != std::string::npos; },
                      "\"" + text + "\" in the output");
    }
    // To be called while the child is still uncollected: once WaitForExit has succeeded, _pid no
    // longer names a process.
    void Signal(int number) const { kill(_pid, number); }
    // The exit status once the program has ended (bounded), else -1.
    int WaitForExit() {
        int status = 0;
        // With WNOHANG waitpid returns 0 while the program runs and its pid once it has ended, so
        // the test can poll and give up instead of hanging.
        if (!Within([&] { return waitpid(_pid, &status, WNOHANG) == _pid; }, "the exit")) {
            return -1;
        }
        // The child has been collected and the system may give its pid to another process, so the
        // destructor must not kill it.
        _pid = -1;
        // A death by signal is reported the way shells do, as 128 plus the number; SIGINT, which
        // is 2, gives 130.
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }

private:
    static ::testing::AssertionResult Within(const std::function<bool()>& done,
                                             std::string_view awaited) {
        return test::WaitFor(done, std::chrono::seconds(20), awaited,
                             std::chrono::milliseconds(10));
    }

    std::filesystem::path _output;
    // Positive while a started child is uncollected; -1 before the fork, after a failed one and
    // after WaitForExit has collected the child.
    pid_t _pid = -1;
};

// The minimal example, packed.
std::string PackMinimal(const test::TempDir& work) {
    const std::string package = (work / "minimal.apk").string();
    PackSummary summary;
    std::string error;
    // An EXPECT does not end the test, so after a failed pack the path is still returned and the
    // run that uses it fails as well.
    EXPECT_TRUE(
        Pack(std::string(ORV_EXAMPLES_DIR) + "/minimal", package, PackOptions{}, summary, error))
        << error;
    return package;
}

// The minimal example with its entry point replaced (and, by addFiles, more
// files in work / "source"), packed.
std::string PackWithMain(const test::TempDir& work, const std::string& mainLua,
                         const std::function<void()>& addFiles = {}) {
    const std::filesystem::path source = work / "source";
    // The example is copied so that the original stays as it is. The copy refuses files that
    // already exist, so each work directory serves for one call; tests that need two packages use
    // two directories.
    std::filesystem::copy(std::string(ORV_EXAMPLES_DIR) + "/minimal", source,
                          std::filesystem::copy_options::recursive);
    // The temporary stream is closed at the end of this statement, so the script is fully written
    // before Pack reads it.
    std::ofstream(source / "Lua" / "main.lua") << mainLua;
    // Called when the example is already in place and before packing, so it can add files or
    // replace copied ones.
    if (addFiles) {
        addFiles();
    }
    const std::string package = (work / "game.apk").string();
    PackSummary summary;
    std::string error;
    EXPECT_TRUE(Pack(source.string(), package, PackOptions{}, summary, error)) << error;
    return package;
}

// A script that never returns is interrupted by the first Ctrl-C or SIGTERM:
// the error hook names it and the game quits cleanly.
TEST(OrvRun, AQuitRequestInterruptsAScriptThatNeverReturns) {
    for (int number : {SIGINT, SIGTERM}) {
        test::TempDir work;
        const std::string package = PackWithMain(work, R"(
            function OnApplicationQuit() print("game: quit") end
            function main()
                print("game: looping")
                while true do end
            end)");
        BackgroundRun run({"run", "--package", package, "--data", (work / "data").string()},
                          work / "out.txt");
        // The signal may go out only once the script is running; sent earlier it would test the
        // start of the program instead of the interruption.
        ASSERT_TRUE(run.WaitForOutput("game: looping")) << run.Output();
        run.Signal(number);
        // Zero shows that the program ended in its own way. Killed by the signal, it would give
        // 130 or 143.
        EXPECT_EQ(0, run.WaitForExit()) << run.Output();
        const std::string output = run.Output();
        EXPECT_NE(output.find("LUA ERROR: src/main.lua:5: script interrupted: the application is "
                              "quitting\nstack traceback:"),
                  std::string::npos)
            << output;
        EXPECT_NE(output.find("game: quit"), std::string::npos) << output;
    }
}

// A script that catches the interruption and goes on is ended by the second.
TEST(OrvRun, ASecondInterruptQuitsAtOnce) {
    test::TempDir work;
    // The first interruption arrives as an error that pcall catches, and the outer loop then
    // starts the next endless call. The variable said, nil at first, limits the message to one
    // line.
    const std::string package = PackWithMain(work, R"(
        function main()
            print("game: looping")
            while true do
                local ok, message = pcall(function() while true do end end)
                if not ok and not said then said = true; print("game: caught " .. message) end
            end
        end)");
    BackgroundRun run({"run", "--package", package, "--data", (work / "data").string()},
                      work / "out.txt");
    ASSERT_TRUE(run.WaitForOutput("game: looping")) << run.Output();
    run.Signal(SIGINT);
    // Waiting for the script's answer keeps the two signals apart. A second SIGINT sent while the
    // first was still pending would be merged with it, and the program would see only one.
    ASSERT_TRUE(run.WaitForOutput("game: caught")) << run.Output();
    run.Signal(SIGINT);
    // The program does not quit cleanly this time: the result is 128 + 2 = 130.
    EXPECT_EQ(128 + SIGINT, run.WaitForExit()) << run.Output();
    EXPECT_NE(run.Output().find("interrupted again, quitting at once"), std::string::npos);
}

TEST(OrvRun, RunsTheExampleScriptsWithinTheFramesGiven) {
    test::TempDir work;
    const std::string package = PackMinimal(work);

    ProgramRun run = RunProgram("run --package " + package + " --data " + (work / "data").string() +
                                " --frames 10");
    EXPECT_EQ(0, run.exitCode) << run.output;
    const auto banner = run.output.find("DEVICE INFO");
    const auto started = run.output.find("minimal: main\n");
    const auto loaded = run.output.find("minimal: loaded icon\n");
    ASSERT_NE(std::string::npos, banner) << run.output;
    ASSERT_NE(std::string::npos, started) << run.output;
    ASSERT_NE(std::string::npos, loaded) << run.output;
    // The positions in the joined output stand for the order in time: device information, then the
    // start of the script, then the callback of its load.
    EXPECT_LT(banner, started);
    EXPECT_LT(started, loaded);
}

engine::Bytes ReadFile(const std::filesystem::path& path) {
    // A missing file gives empty bytes and no error. Callers must decode the result or check that
    // it is not empty, since two missing files would compare equal.
    std::ifstream in(path, std::ios::binary);
    return engine::Bytes(std::istreambuf_iterator<char>(in), {});
}

TEST(OrvRun, CapturesShowTheExampleIconWhereItsCameraPutsIt) {
    test::TempDir work;
    const std::string package = PackMinimal(work);
    std::string error;
    const auto shots = work / "shots";
    // Frames are counted from 1, and every fourth is written: of the eight frames, 4 and 8.
    ProgramRun run = RunProgram("run --package " + package + " --data " + (work / "data").string() +
                                " --frames 8 --capture " + shots.string() + " --capture-every 4");
    ASSERT_EQ(0, run.exitCode) << run.output;
    EXPECT_FALSE(std::filesystem::exists(shots / "frame_000002.png"));
    EXPECT_TRUE(std::filesystem::exists(shots / "frame_000004.png"));
    auto frame = engine::Texture2D::Decode(ReadFile(shots / "frame_000008.png"), error);
    ASSERT_TRUE(frame) << error;
    auto icon = engine::Texture2D::Decode(
        ReadFile(std::string(ORV_EXAMPLES_DIR) + "/minimal/HotRes/ui/common/icon.png"), error);
    ASSERT_TRUE(icon) << error;
    // The 1920x1080 screen shows two world units across its height: the
    // one-unit icon at x = 0.5 covers pixels 960..1500 by 270..810.
    ASSERT_EQ(1920, frame->Width());
    // At 540 pixels a unit the icon's centre lies at 960 + 270 = 1230 by 540. The second point is
    // five pixels inside the lower left corner; the last two are five pixels beyond the left and
    // the upper edge, where the icon must not show.
    EXPECT_EQ(icon->GetPixel32(4, 4), frame->GetPixel32(1230, 540));
    EXPECT_EQ(icon->GetPixel32(0, 0), frame->GetPixel32(965, 275));
    EXPECT_NE(icon->GetPixel32(4, 4), frame->GetPixel32(955, 540));
    EXPECT_NE(icon->GetPixel32(4, 4), frame->GetPixel32(1230, 815));

    // The interval is refused while the arguments are read, which gives 2. If the missing package
    // x were looked for first, the code would be 1.
    EXPECT_EQ(2, RunProgram("run --package x --data y --capture d --capture-every 0").exitCode);
}

// A game window the scripts build from the package's template, in front of
// the framework's loading window: both show as laid out. The 1280x720 UI
// root fills the 256x144 screen at a fifth of a UI pixel per pixel.
TEST(OrvRun, CapturesShowTheLoadingWindowAndAScriptBuiltGameWindow) {
    test::TempDir work;
    // The path lies in the tree that PackWithMain is about to copy, so the folder is made and
    // filled in the callback below.
    const std::filesystem::path windows = work / "source" / "HotRes" / "ui" / "windows";
    const std::string package = PackWithMain(work, R"(
        function main()
            local template = ResManager.LoadAsset("ui/windows/notice.prefab", SceneObject)
            local window = UITools.AddChild(SceneObject.FindWithTag("LUi"), template)
            print("game: window " .. window.name)
        end)",
                                             [&] {
                                                 std::filesystem::create_directories(windows);
                                                 // A red 400x200 box at (-300, 150) with a green
                                                 // 200x40 stripe, on a panel in front of the
                                                 // loading window's (depth 800).
                                                 std::ofstream(windows / "notice.prefab")
                                                     << R"({"name": "ui_notice", "id": 1,
              "components": [{"type": "UIPanel", "fields": {"depth": 900}}],
              "children": [
                {"name": "box", "id": 2, "transform": {"position": [-300, 150, 0]},
                 "components": [{"type": "UITexture", "fields": {"width": 400, "height": 200,
                   "color": [1, 0, 0, 1], "mainTexture": {"resource": "DefaultRes/white"}}}],
                 "children": [{"name": "stripe", "id": 3,
                   "components": [{"type": "UITexture", "fields": {"width": 200, "height": 40,
                     "depth": 1, "color": [0, 1, 0, 1],
                     "mainTexture": {"resource": "DefaultRes/white"}}}]}]}]})";
                                             });
    const auto shots = work / "shots";
    // Only frame 12, the last one, is captured, which gives the script time to load and show its
    // window first.
    ProgramRun run = RunProgram("run --package " + package + " --data " + (work / "data").string() +
                                " --frames 12 --fixed-dt 0.0166667 --screen 256x144 --capture " +
                                shots.string() + " --capture-every 12");
    ASSERT_EQ(0, run.exitCode) << run.output;
    // The new object bears the name of the asset, notice, and not the ui_notice written in the
    // prefab.
    ASSERT_NE(run.output.find("game: window notice"), std::string::npos) << run.output;
    std::string error;
    auto frame = engine::Texture2D::Decode(ReadFile(shots / "frame_000012.png"), error);
    ASSERT_TRUE(frame) << error;
    ASSERT_EQ(256, frame->Width());
    ASSERT_EQ(144, frame->Height());
    // Three steps of difference per channel allow for rounding while drawing. Alpha is not
    // compared.
    auto near = [&](int x, int y, engine::Color32 want) {
        const engine::Color32 got = frame->GetPixel32(x, y);
        const bool close = std::abs(got.r - want.r) <= 3 && std::abs(got.g - want.g) <= 3 &&
                           std::abs(got.b - want.b) <= 3;
        EXPECT_TRUE(close) << "(" << x << ", " << y << "): " << int(got.r) << "," << int(got.g)
                           << "," << int(got.b);
    };
    // The game window: box x 28..108, y 82..122; stripe x 48..88, y 98..106.
    near(32, 86, {255, 0, 0, 255});
    // The root's origin is at pixel 128, 72 and five UI pixels make one on the screen, so the box
    // centre (-300, 150) lands at 128 - 60 = 68 by 72 + 30 = 102. The stripe has the same centre,
    // and its depth of 1 must put it over the red.
    near(68, 102, {0, 255, 0, 255});
    // The loading window around it: its backdrop, its bar's track and the
    // bar's fill at 0.12 (x 30..54, y 20..24).
    near(200, 100, {20, 26, 41, 255});
    // Four pixels to the right of the box, whose edge is at 108: the window may not spill over the
    // backdrop.
    near(112, 102, {20, 26, 41, 255});
    near(150, 22, {51, 51, 64, 255});
    // This point is inside the filled part of the bar, which ends at 54; the one at 150 lies
    // beyond it on the empty track.
    near(40, 22, {77, 191, 255, 255});
}

// The frame-rate display toggled by the scripts reads the rate of the fixed
// frame time, coloured by the thresholds, in the screen's top left corner. A
// second showing goes on from the last reading instead of counting the
// frames it was hidden as one long frame.
TEST(OrvRun, TheFrameRateDisplayShowsTheRateInItsColour) {
    enum class Hue { Red, Yellow, Green };
    struct Case {
        const char* dt;
        const char* text;
        Hue hue;
    };
    // The frame times are 1/16, 3/64 and 1/32 of a second, which binary numbers hold exactly, so
    // the rates come out as 16, 64/3 = 21.33 and 32 without a rounding error. Each falls into
    // another colour range.
    for (const Case& c : {Case{"0.0625", "[FF000080]FPS: 16.00", Hue::Red},
                          Case{"0.046875", "[FFFF0080]FPS: 21.33", Hue::Yellow},
                          Case{"0.03125", "[00FF0080]FPS: 32.00", Hue::Green}}) {
        SCOPED_TRACE(c.dt);
        test::TempDir work;
        // Shown for 12 frames, hidden for 12, then read one frame after it is shown again. Had the
        // hidden time been taken for a single frame, the second reading would be far below the
        // first.
        const std::string package = PackWithMain(work, R"(
            local function label() return OrvApp.Instance.FPSCounter.FPSLabel.text end
            function main()
                OrvApp.ToggleFPS()
                OrvCo.WaitForFrame(12, function()
                    print("fps shown: " .. label())
                    OrvApp.ToggleFPS()
                    OrvCo.WaitForFrame(12, function()
                        OrvApp.ToggleFPS()
                        OrvCo.WaitForFrame(1, function() print("fps again: " .. label()) end)
                    end)
                end)
            end)");
        const auto shots = work / "shots";
        ProgramRun run =
            RunProgram("run --package " + package + " --data " + (work / "data").string() +
                       " --frames 40 --fixed-dt " + c.dt + " --screen 256x144 --capture " +
                       shots.string() + " --capture-every 40");
        ASSERT_EQ(0, run.exitCode) << run.output;
        EXPECT_NE(run.output.find(std::string("fps shown: ") + c.text), std::string::npos)
            << run.output;
        EXPECT_NE(run.output.find(std::string("fps again: ") + c.text), std::string::npos)
            << run.output;
        EXPECT_EQ(run.output.find("UIPanel"), std::string::npos) << run.output;

        std::string error;
        auto frame = engine::Texture2D::Decode(ReadFile(shots / "frame_000040.png"), error);
        ASSERT_TRUE(frame) << error;
        int hues[3] = {};
        // Rows count upwards from the bottom, so the top of the 144 rows is 128 to 143.
        for (int y = frame->Height() - 16; y < frame->Height(); ++y) {
            for (int x = 0; x < 48; ++x) {
                const engine::Color32 p = frame->GetPixel32(x, y);
                const int r = p.r, g = p.g, b = p.b;
                // A channel must lead by more than 40, so the dark backdrop and grey pixels count
                // for no colour. Yellow fails the first two conditions, because its red and green
                // are close together, and is caught by the third.
                if (r > g + 40 && r > b + 40) {
                    ++hues[static_cast<int>(Hue::Red)];
                } else if (g > r + 40 && g > b + 40) {
                    ++hues[static_cast<int>(Hue::Green)];
                } else if (r > b + 40 && g > b + 40) {
                    ++hues[static_cast<int>(Hue::Yellow)];
                }
            }
        }
        for (Hue hue : {Hue::Red, Hue::Yellow, Hue::Green}) {
            if (hue == c.hue) {
                // A few pixels are enough, since the digits are tiny and see-through. The other
                // two colours must be absent altogether.
                EXPECT_GT(hues[static_cast<int>(hue)], 4);
            } else {
                EXPECT_EQ(0, hues[static_cast<int>(hue)]) << static_cast<int>(hue);
            }
        }
    }
}

// A demo-sized skeleton authored in the JSON source form: packed, built by
// SkelAnim.BuildSkeletonDataAsset from the scripts, played, and captured in
// two frames with different poses.
TEST(OrvRun, CapturesAPackedSkeletonInTwoPosesAsItPlays) {
    test::TempDir work;
    const std::filesystem::path fx = work / "source" / "HotRes" / "fx";
    // The script closes the loading window first, as its backdrop would cover what the camera
    // sees. With an orthographic size of 1 the camera shows two units over 144 rows, 72 pixels
    // each.
    const std::string package = PackWithMain(
        work, R"(
        function main()
            UIManager.Close("ui_loading")
            local camera = OrvUtils.CreateCamera("MainCamera", "MainCamera")
            camera.orthographic = true
            camera.orthographicSize = 1
            camera.clearFlags = CameraClearFlags.SolidColor
            camera.backgroundColor = { r = 0, g = 0, b = 0, a = 1 }
            camera.transform.position = { x = 0, y = 0, z = -10 }
            local dancer = SceneObject.New("Dancer")
            dancer:AddComponent(MeshRenderer)
            dancer:AddComponent(SkeletonAnimation)
            local anim = dancer:AddComponent(SkelAnim)
            anim:BuildSkeletonDataAsset("fx/dancer")
            anim:play("sway", 0)
            anim:addEvent(function(name) print("dancer: " .. name) end)
            print("dancer: " .. anim.effName .. " " .. anim:getAnimationTime("sway"))
        end)",
        [&] {
            // PackWithMain calls this after copying the example, so the skeleton's four files join
            // the copied tree in time to be packed.
            std::filesystem::create_directories(fx);
            // A 40 x 40 quad on "arm", which sways from 60 left of the root
            // to 60 right of it and back over two seconds.
            std::ofstream(fx / "dancer.skel.json") << R"({
              "bones": [{"name": "root"}, {"name": "arm", "parent": "root"}],
              "slots": [{"name": "body", "bone": "arm", "attachment": "quad"}],
              "events": [{"name": "turn"}],
              "skins": [{"name": "default", "attachments": {"body": {"quad": {"width": 40, "height": 40}}}}],
              "animations": {
                "sway": {"bones": {"arm": {"translate": [{"time": 0, "x": -60}, {"time": 1, "x": 60},
                                                         {"time": 2, "x": -60}]}},
                         "events": [{"time": 1, "name": "turn"}]},
                "rest": {"bones": {"arm": {"translate": [{"time": 0, "x": 0}]}}}}})";
            // The atlas has one region that fills the 4 x 4 page. The quad's drawn size of 40 x 40
            // comes from the skeleton, not from these pixels.
            std::ofstream(fx / "dancer.atlas")
                << "page: dancer.png\n  size: 4, 4\nregion: quad\n  bounds: 0, 0, 4, 4\n";
            engine::Texture2D red(4, 4);
            red.SetPixels32(std::vector<engine::Color32>(16, {255, 0, 0, 255}));
            const engine::Bytes png = red.EncodeToPNG();
            std::ofstream(fx / "dancer.png", std::ios::binary)
                .write(reinterpret_cast<const char*>(png.data()), static_cast<long>(png.size()));
            // The material names the texture by its built bundle, fx/dancer.png.bytes, and by the
            // asset name dancer.
            std::ofstream(fx / "dancer_Material.mat")
                << R"({"shader": "Sprites/Default", "textures": {"_MainTex": )"
                   R"({"bundle": "fx/dancer.png.bytes", "asset": "dancer"}}})";
        });
    const auto shots = work / "shots";
    ProgramRun run = RunProgram("run --package " + package + " --data " + (work / "data").string() +
                                " --frames 80 --fixed-dt 0.0166667 --screen 256x144 --capture " +
                                shots.string() + " --capture-every 20");
    ASSERT_EQ(0, run.exitCode) << run.output;
    // The name comes from the path that was loaded, and 2 is the time of the last key of sway in
    // seconds.
    EXPECT_NE(run.output.find("dancer: dancer 2"), std::string::npos) << run.output;
    // The event sits at 1 s, which is 60 frames after the start of the animation, so the run of 80
    // frames leaves room for the start-up frames.
    EXPECT_NE(run.output.find("dancer: turn"), std::string::npos) << run.output;
    std::string error;
    auto early = engine::Texture2D::Decode(ReadFile(shots / "frame_000020.png"), error);
    auto late = engine::Texture2D::Decode(ReadFile(shots / "frame_000060.png"), error);
    ASSERT_TRUE(early && late) << error;
    // Each world unit is 72 pixels: the quad (29 pixels wide) crosses from
    // left of the centre to right of it between the two frames.
    auto redAt = [](const engine::Texture2D& frame, int x) {
        // Row 72 is the middle of the 144 rows, which the quad crosses as it sways sideways only.
        return frame.GetPixel32(x, 72) == engine::Color32(255, 0, 0, 255);
    };
    // The 40 units of the quad cover 29 pixels, so one unit is 0.72. By frame 20 at most 1/3 s has
    // been played: the arm is at -60 + 40 = -20 or further left, 14 pixels from the centre, and
    // the quad's right edge does not pass column 128. Near frame 60 the arm is close to +60, about
    // 43 pixels to the right.
    int earlyLeft = 0, earlyRight = 0, lateLeft = 0, lateRight = 0;
    for (int x = 0; x < 256; ++x) {
        (x < 128 ? earlyLeft : earlyRight) += redAt(*early, x);
        (x < 128 ? lateLeft : lateRight) += redAt(*late, x);
    }
    // Over 20 of the quad's 29 columns must be pure red, which leaves room for blended edges.
    EXPECT_GT(earlyLeft, 20);
    EXPECT_EQ(earlyRight, 0);
    EXPECT_EQ(lateLeft, 0);
    EXPECT_GT(lateRight, 20);
}

// Under a virtual X server the window draws through its own GL context: the
// frames it presents are the headless run's, byte for byte.
TEST(OrvRun, AWindowShowsTheFramesOfAHeadlessRun) {
    test::TempDir work;
    const std::string package = PackMinimal(work);
    const std::string common = "run --package " + package + " --frames 3 --capture-every 3";
    // Each run gets its own data directory, so the second does not start from files the first one
    // wrote.
    ProgramRun headless = RunProgram(common + " --data " + (work / "d1").string() + " --capture " +
                                     (work / "headless").string());
    ASSERT_EQ(0, headless.exitCode) << headless.output;
    // The -a lets xvfb-run choose a free display number, and the inner quotes keep the screen
    // setting together as one argument. The screen has the size of the headless frame, so the two
    // files can be compared whole.
    ProgramRun windowed =
        RunCommandLine(std::string(ORV_XVFB_RUN) + " -a -s '-screen 0 1920x1080x24' " +
                       ORV_PROGRAM + " " + common + " --data " + (work / "d2").string() +
                       " --capture " + (work / "window").string() + " --window");
    ASSERT_EQ(0, windowed.exitCode) << windowed.output;
    const engine::Bytes frame = ReadFile(work / "headless" / "frame_000003.png");
    // If neither run had written its frame, both reads would be empty and the comparison below
    // would pass for nothing.
    ASSERT_FALSE(frame.empty());
    EXPECT_EQ(frame, ReadFile(work / "window" / "frame_000003.png"));
}

// Script time, the clocks, random numbers and what is drawn depend only on
// the frame count under --fixed-dt: two runs print and capture the same.
TEST(OrvRun, AFixedDeltaRunRepeatsItsOutputAndCaptures) {
    test::TempDir work;
    // The script feeds each source of change into its output: random numbers, dates, clocks and
    // frame times are printed, and the background takes its red from the random number and its
    // green from the time.
    const std::string package = PackWithMain(work, R"(
Screen.SetResolution(96, 64, false)
local frames = 0
function main()
    print("seed " .. math.random(1, 1000000) .. " at " .. os.time() .. " " .. os.date("%Y"))
    local camera = OrvUtils.CreateCamera("MainCamera", "MainCamera")
    camera.clearFlags = CameraClearFlags.SolidColor
    local ticker = SceneObject.New("Ticker")
    ticker:AddComponent(LuaBehaviourEvent).luaTable = {
        update = function()
            frames = frames + 1
            local v = math.random()
            camera.backgroundColor = { r = v, g = Time.time % 1, b = 0.5, a = 1 }
            print(string.format("frame %d t=%.3f dt=%.3f real=%.3f clock=%.3f r=%.6f",
                frames, Time.time, Time.deltaTime, Time.realtimeSinceStartup, os.clock(), v))
        end,
    }
end
)");
    auto runOnce = [&](const std::string& name) {
        return RunProgram("run --package " + package + " --data " + (work / name).string() +
                          " --frames 12 --fixed-dt 0.25 --capture " +
                          (work / (name + "-shots")).string() + " --capture-every 4");
    };
    ProgramRun first = runOnce("a");
    ProgramRun second = runOnce("b");
    // By main's frame, the fourth, 4 x 0.25 = 1 s has passed, and the os.time value expected below
    // is one second into 2026 in UTC. The date thus follows the frame count and not the machine's
    // clock.
    ASSERT_EQ(0, first.exitCode) << first.output;
    // main runs after the splash frame and the two frames of the Lua start.
    EXPECT_NE(std::string::npos, first.output.find("at 1767225601 2026")) << first.output;
    // 2.5 s is reached in the tenth of the twelve frames. Game time, real time and the process
    // clock must all show the same value.
    EXPECT_NE(std::string::npos, first.output.find("t=2.500 dt=0.250 real=2.500 clock=2.500"))
        << first.output;
    // Every line, log stamps included, is the same, and so is every frame.
    auto withoutDataPath = [&](std::string text, const std::string& name) {
        // The directory name is the one thing that differs between the command lines. It also
        // begins the path of the shots, so a-shots turns into DATA-shots in the same loop.
        for (std::size_t at; (at = text.find((work / name).string())) != std::string::npos;) {
            text.replace(at, (work / name).string().size(), "DATA");
        }
        return text;
    };
    EXPECT_EQ(withoutDataPath(first.output, "a"), withoutDataPath(second.output, "b"));
    for (const char* frame : {"frame_000004.png", "frame_000008.png", "frame_000012.png"}) {
        const engine::Bytes shot = ReadFile(work / "a-shots" / frame);
        ASSERT_FALSE(shot.empty()) << frame;
        EXPECT_EQ(shot, ReadFile(work / "b-shots" / frame)) << frame;
    }
    // Two different frames must differ, or the equal captures above could simply all be the same
    // blank picture.
    EXPECT_NE(ReadFile(work / "a-shots" / "frame_000004.png"),
              ReadFile(work / "a-shots" / "frame_000008.png"));
    EXPECT_EQ(2, RunProgram("run --package x --data y --fixed-dt 0").exitCode);
}

// What a game holds at quit is reported per kind, with the script line that
// took each loader reference in the log file; --leaks=error fails the run
// unless the quit hook gave everything back.
TEST(OrvRun, TheLeakReportNamesWhatTheGameKeptAtQuit) {
    const std::string main = R"(
local kept = {}
function main()
    ResManager.LoadAsset("ui/common/icon.png", Texture2D, function(ok, texture, loader)
        kept.loader = loader
    end)
    kept.object = SceneObject.New("Forgotten")
end
function OnApplicationQuit()
    if CLEAN then
        kept.loader:Release()
        Object.DestroyImmediate(kept.object)
    end
end
)";
    test::TempDir work;
    const std::string leaky = PackWithMain(work, main);
    ProgramRun run = RunProgram("run --package " + leaky + " --data " + (work / "d1").string() +
                                " --frames 6 --fixed-dt 0.1 --leaks=error");
    // Code 3 sets a run with leaks apart from a failed start, 1, and from wrong arguments, 2.
    EXPECT_EQ(3, run.exitCode) << run.output;
    EXPECT_NE(std::string::npos, run.output.find("[Leaks]: at quit: 1 loaders still alive"))
        << run.output;
    EXPECT_NE(std::string::npos,
              run.output.find("[Leaks]: at quit: 1 scene objects made by scripts still alive"))
        << run.output;
    EXPECT_EQ(std::string::npos, run.output.find("taken at")) << "details stay in the log file";
    std::ostringstream log;
    // The name of the log file is not fixed here, so all files in the folder are read into one
    // text.
    for (const auto& entry : std::filesystem::directory_iterator(work / "d1" / "Logs")) {
        log << std::ifstream(entry.path()).rdbuf();
    }
    EXPECT_NE(std::string::npos,
              log.str().find("ui/common/icon.png (Texture2D, AssetLoader) count 1\n"
                             "    taken at src/main.lua:4"))
        << log.str();
    EXPECT_NE(std::string::npos, log.str().find("\"Forgotten\"")) << log.str();

    test::TempDir cleanWork;
    // The same script with CLEAN set in front releases the loader and destroys the object at quit.
    // The report must then be missing altogether, not merely show zero.
    const std::string clean = PackWithMain(cleanWork, "CLEAN = true\n" + main);
    run = RunProgram("run --package " + clean + " --data " + (cleanWork / "d").string() +
                     " --frames 6 --fixed-dt 0.1 --leaks=error");
    EXPECT_EQ(0, run.exitCode) << run.output;
    EXPECT_EQ(std::string::npos, run.output.find("[Leaks]")) << run.output;
}

// A crash inside a native function a script called: the next start hands
// the scripts' crash hook the script's file and line and the last log lines.
TEST(OrvRun, TheNextStartReportsTheScriptLineACrashHappenedIn) {
    test::TempDir work;
    const std::string crashing = PackWithMain(work, R"(function main()
    print("about to crash")
    OrvBeakpad.TestCrash()
end
)");
    // Both runs share this directory although their packages differ: what the first one leaves in
    // it is what the second one reports.
    const std::string data = (work / "data").string();
    ProgramRun run = RunProgram("run --package " + crashing + " --data " + data + " --frames 10");
    // Died by its signal (the shell reports it as 128 + the signal).
    ASSERT_EQ(128 + SIGSEGV, run.exitCode) << run.output;

    test::TempDir reportWork;
    const std::string reporting = PackWithMain(reportWork, R"(
function __G__TRACKBACK_CRASH__(path, trace)
    print("crash hook: " .. path .. "\n" .. trace .. "crash hook end")
end
function main() end
)");
    run = RunProgram("run --package " + reporting + " --data " + data + " --frames 6");
    ASSERT_EQ(0, run.exitCode) << run.output;
    const auto hook = run.output.find("crash hook: ");
    ASSERT_NE(std::string::npos, hook) << run.output;
    // Only the text between the hook's two marks is searched, so a match elsewhere in the second
    // run's output cannot satisfy the checks.
    const std::string report = run.output.substr(hook, run.output.find("crash hook end") - hook);
    EXPECT_NE(std::string::npos, report.find("script call at the crash:\nsrc/main.lua:3\n"))
        << report;
    EXPECT_NE(std::string::npos, report.find("last log lines:\n")) << report;
    EXPECT_NE(std::string::npos, report.find("about to crash")) << report;
}

TEST(OrvRun, AnUnusablePackageIsReportedAndEndsTheRun) {
    test::TempDir work;
    // The first four bytes are the signature of a zip entry, so the file passes for a zip at a
    // glance and fails when it is opened.
    work.Write("broken.apk", "PK\3\4 not really a zip");
    ProgramRun run = RunProgram("run --package " + (work / "broken.apk").string() + " --data " +
                                (work / "data").string() + " --frames 10");
    EXPECT_EQ(1, run.exitCode) << run.output;
    EXPECT_NE(std::string::npos, run.output.find("cannot open zip")) << run.output;
    // The run must stop at the package error and not go on to look for scripts in a package it
    // could not open.
    EXPECT_EQ(std::string::npos, run.output.find("Can't find lua file")) << run.output;
}

TEST(OrvRun, RefusesBadArgumentsWithAUsageError) {
    struct Case {
        const char* arguments;
        int exitCode;
        const char* says;
    };
    // Code 2 stands for arguments that are wrong in themselves. The one case with code 1 has
    // proper arguments and fails because no package is found at the path.
    for (const Case& c : {
             Case{"run --package", 2, "--package needs a value"},
             Case{"run --data /tmp", 2, "--package and --data are required"},
             Case{"run --package x --data y --frames many", 2, "--frames wants a number"},
             Case{"run --package x --data y --platform Amiga", 2, "unknown platform"},
             Case{"run --package x --data y --fast", 2, "orv run: unknown option --fast"},
             Case{"run --package /nonexistent/p.apk --data /tmp/orv-none", 1, "no package"},
             Case{"pack src out --zap", 2, "orv pack: unknown option --zap"},
             Case{"pack src out --platform", 2, "orv pack: --platform needs a value"},
             Case{"inspect --deep", 2, "orv inspect: unknown option --deep"},
             Case{"api", 2, "usage:\n  orv api OUT_DIR"},
             Case{"fly", 2, "orv: unknown command fly"},
         }) {
        ProgramRun run = RunProgram(c.arguments);
        EXPECT_EQ(c.exitCode, run.exitCode) << c.arguments << "\n" << run.output;
        EXPECT_NE(std::string::npos, run.output.find(c.says)) << c.arguments << "\n" << run.output;
    }
}

TEST(OrvRun, HelpPrintsTheUsageAndSucceeds) {
    // In the last case help wins although --data is missing and x is no package.
    for (const char* arguments : {"--help", "-h", "run --help", "pack --help", "inspect -h",
                                  "api --help", "run --package x --help"}) {
        ProgramRun run = RunProgram(arguments);
        EXPECT_EQ(0, run.exitCode) << arguments << "\n" << run.output;
        // Position 0 means that the usage comes first, with no error message ahead of it.
        EXPECT_EQ(0u, run.output.find("usage:\n  orv ")) << arguments << "\n" << run.output;
    }
    EXPECT_NE(std::string::npos, RunProgram("--help").output.find("orv api OUT_DIR"));
    // The help of a single command leaves out the usage of the others.
    EXPECT_EQ(std::string::npos, RunProgram("run --help").output.find("orv pack"));
}

// A game whose script plays music and two effects and then fades the music
// out, recorded with --audio-out: the RMS per window shows each part.
TEST(OrvRun, AudioOutRecordsTheMusicTheEffectsAndTheFade) {
    test::TempDir work;
    const std::filesystem::path source = work / "source";
    std::filesystem::copy(std::string(ORV_EXAMPLES_DIR) + "/minimal", source,
                          std::filesystem::copy_options::recursive);
    test::TempDir scratch;
    // At 12 s the music outlasts the recording of 5 s, so it never reaches its end or loops. It is
    // also quieter than the effects, which therefore raise the level clearly.
    work.Write("source/HotRes/sound/music.wav", test::SineWav(scratch, 12.0f, 220.0f, 16000, 0.2f));
    work.Write("source/HotRes/sound/hit.wav", test::SineWav(scratch, 0.3f, 1000.0f, 48000, 0.6f));
    work.Write("source/HotRes/sound/bell.wav", test::SineWav(scratch, 0.3f, 1500.0f, 48000, 0.6f));
    // Times from the start of the script: music at 0, effects at 1.0 and
    // 1.5, the music fades from 2.0 (1 s), silence from 3.0.
    std::ofstream(source / "Lua" / "main.lua") << R"(
        local function effect(path)
            local audio = AudioManager.Instance
            local ci = audio:GetEmptyAudioInfo()
            ci.Path = path
            print("audio: " .. path .. " ticket " .. audio:PlaySFX(ci))
        end
        function main()
            print("audio: start at " .. Time.frameCount)
            AudioManager.Instance:PlayBGM("sound/music.wav", true, false, 1)
            OrvCo.WaitForTime(1.0, function() effect("sound/hit.wav") end)
            OrvCo.WaitForTime(1.5, function() effect("sound/bell.wav") end)
            OrvCo.WaitForTime(2.0, function() AudioManager.Instance:PlayBGM("", true, false, 1) end)
        end)";
    const std::string package = (work / "game.apk").string();
    PackSummary summary;
    std::string error;
    ASSERT_TRUE(Pack(source.string(), package, PackOptions{}, summary, error)) << error;

    const auto wav = work / "mix.wav";
    // One hundred frames of 0.05 s make 5 s of sound, with the script's own times beginning a few
    // frames in.
    ProgramRun run = RunProgram("run --package " + package + " --data " + (work / "data").string() +
                                " --frames 100 --fixed-dt 0.05 --audio-out " + wav.string());
    ASSERT_EQ(0, run.exitCode) << run.output;
    EXPECT_NE(std::string::npos, run.output.find("audio: sound/hit.wav ticket 1")) << run.output;
    EXPECT_NE(std::string::npos, run.output.find("audio: sound/bell.wav ticket 1")) << run.output;
    // The frame number follows this mark of 16 characters and gives the script's start in seconds.
    // Frame 4, for example, means that three frames were mixed before it: t0 = 3 x 0.05 = 0.15.
    const auto start = run.output.find("audio: start at ");
    ASSERT_NE(std::string::npos, start) << run.output;
    // The script starts during that frame, before the frame's mix.
    const double t0 = (std::stoi(run.output.substr(start + 16)) - 1) * 0.05;

    SF_INFO info{};
    SNDFILE* file = sf_open(wav.c_str(), SFM_READ, &info);
    ASSERT_NE(file, nullptr) << sf_strerror(nullptr);
    EXPECT_EQ(info.samplerate, 48000);
    EXPECT_EQ(info.channels, 2);
    // 240000 frames at 48 kHz, give or take two for rounding.
    EXPECT_NEAR(static_cast<double>(info.frames), 5.0 * 48000, 2);
    std::vector<float> samples(static_cast<std::size_t>(info.frames) * 2);
    sf_readf_float(file, samples.data(), info.frames);
    sf_close(file);
    auto rms = [&](double from, double to) {
        // The time is turned into a whole frame number before it is doubled, so the window always
        // starts on a left sample. The window from 0.3 to 0.9 covers about 28800 frames, or 57600
        // samples.
        const auto first = static_cast<std::size_t>((t0 + from) * 48000) * 2;
        const auto last = static_cast<std::size_t>((t0 + to) * 48000) * 2;
        double sum = 0;
        for (std::size_t i = first; i < last && i < samples.size(); ++i) {
            sum += static_cast<double>(samples[i]) * samples[i];
        }
        return std::sqrt(sum / static_cast<double>(last - first));
    };
    const double music = rms(0.3, 0.9);
    EXPECT_GT(music, 0.05);
    // Powers of different tones add up. Played equally loud, levels of 0.2 and 0.6 give the root
    // of 0.04 + 0.36, about 0.63, or three times the music alone, so a factor of 1.5 leaves a wide
    // margin.
    EXPECT_GT(rms(1.05, 1.25), music * 1.5);  // music and the first effect
    EXPECT_GT(rms(1.55, 1.75), music * 1.5);  // music and the second
    // The second effect lasts from 1.5 to 1.8 s, so here the music must be back at its former
    // level.
    EXPECT_NEAR(rms(1.8, 1.95), music, music * 0.1);
    // The fade: lower and lower, then silence.
    const double early = rms(2.1, 2.3);
    const double late = rms(2.6, 2.8);
    // A straight fade over one second would leave about 80 per cent in the middle of the first
    // window and 30 in the middle of the second. The bounds are loose enough for other curves.
    EXPECT_LT(early, music * 0.95);
    EXPECT_LT(late, early * 0.7);
    EXPECT_GT(late, 0.0);
    EXPECT_LT(rms(3.2, 4.5), 1e-3);
}

// Without an output device --audio warns once and the game goes on,
// mixed to the loopback device.
TEST(OrvRun, AudioWithoutADeviceWarnsOnceAndTheGameGoesOn) {
    test::TempDir work;
    const std::string package = PackMinimal(work);
    // No OpenAL backend at all: as on a server without sound.
    ProgramRun run =
        RunCommandLine("ALSOFT_DRIVERS=none " + std::string(ORV_PROGRAM) + " run --package " +
                       package + " --data " + (work / "data").string() + " --frames 10 --audio");
    EXPECT_EQ(0, run.exitCode) << run.output;
    const std::string warning = "no audio output device";
    const auto first = run.output.find(warning);
    ASSERT_NE(std::string::npos, first) << run.output;
    // The search goes on just behind the first hit, so a second warning anywhere later fails the
    // test.
    EXPECT_EQ(std::string::npos, run.output.find(warning, first + 1)) << run.output;
    EXPECT_NE(std::string::npos, run.output.find("minimal: main")) << run.output;
}

// A real output device at 44.1 kHz (OpenAL's file writer, on its own clock):
// a 15 kHz tone in a 44.1 kHz clip comes out as it went in. Converted to
// 48 kHz and resampled back by OpenAL, it would gain images at 11.1 and
// 18.9 kHz.
TEST(OrvRun, AudioOnADeviceAt44100KeepsAHighToneClean) {
    test::TempDir work;
    const std::filesystem::path source = work / "source";
    std::filesystem::copy(std::string(ORV_EXAMPLES_DIR) + "/minimal", source,
                          std::filesystem::copy_options::recursive);
    test::TempDir scratch;
    // The clip has the same rate as the device set up below, so no conversion is needed on the
    // way.
    work.Write("source/HotRes/sound/high.wav", test::SineWav(scratch, 3.0f, 15000.0f, 44100));
    std::ofstream(source / "Lua" / "main.lua") << R"(
        function main()
            AudioManager.Instance:PlayBGM("sound/high.wav", true, false, 1)
        end)";
    const std::string package = (work / "game.apk").string();
    PackSummary summary;
    std::string error;
    ASSERT_TRUE(Pack(source.string(), package, PackOptions{}, summary, error)) << error;
    const auto wav = work / "device.wav";
    // This configuration makes OpenAL Soft write its output to a file at 44.1 kHz instead of
    // playing it. It is passed by an environment variable, so only this run is affected.
    std::ofstream(work / "alsoft.conf")
        << "drivers = wave\nfrequency = 44100\n[wave]\nfile = " << wav.string() << "\n";

    ProgramRun run = RunCommandLine("ALSOFT_CONF=" + (work / "alsoft.conf").string() + " " +
                                    std::string(ORV_PROGRAM) + " run --package " + package +
                                    " --data " + (work / "data").string() + " --frames 90 --audio");
    ASSERT_EQ(0, run.exitCode) << run.output;
    SF_INFO info{};
    SNDFILE* file = sf_open(wav.c_str(), SFM_READ, &info);
    ASSERT_NE(file, nullptr) << sf_strerror(nullptr) << "\n" << run.output;
    EXPECT_EQ(info.samplerate, 44100);
    std::vector<float> samples(static_cast<std::size_t>(info.frames) * info.channels);
    sf_readf_float(file, samples.data(), info.frames);
    sf_close(file);
    // The left channel from 0.1 s after the tone starts, for 0.2 s.
    std::vector<float> left;
    // Takes every left sample from the first audible one on. Once the list has an entry, quiet
    // samples are kept too; dropping those near zero would tear holes in the wave.
    for (std::size_t i = 0; i < samples.size(); i += static_cast<std::size_t>(info.channels)) {
        if (!left.empty() || std::fabs(samples[i]) > 1e-3f) {
            left.push_back(samples[i]);
        }
    }
    // The slice below needs 0.3 s of sound, 13230 samples at 44.1 kHz; with fewer its end would
    // lie outside the vector.
    ASSERT_GT(left.size(), 13230u) << run.output;
    // Leaves out the first 0.1 s, where the tone sets in. The 0.2 s that remain hold whole cycles
    // of the three frequencies measured: 3000, 2220 and 3780.
    left = std::vector<float>(left.begin() + 4410, left.begin() + 13230);
    const double tone = test::Amplitude(left, 15000.0, 44100.0);
    EXPECT_GT(tone, 0.05);
    // The images come from folding: 48 - 15 = 33 kHz appears as 44.1 - 33 = 11.1 at the device's
    // rate, and 44.1 - 15 = 29.1 kHz as 48 - 29.1 = 18.9 at the higher one. Both must stay a
    // thousand times below the tone, which is checked first so that the comparison means
    // something.
    EXPECT_LT(test::Amplitude(left, 11100.0, 44100.0), tone * 1e-3);
    EXPECT_LT(test::Amplitude(left, 18900.0, 44100.0), tone * 1e-3);
}

TEST(OrvApi, WritesTheAnnotationsAndTheReference) {
    test::TempDir work;
    ProgramRun run = RunProgram("api " + (work.Path() / "api").string());
    ASSERT_EQ(0, run.exitCode) << run.output;
    std::ostringstream lua, markdown;
    lua << std::ifstream(work.Path() / "api" / "orv-api.lua").rdbuf();
    markdown << std::ifstream(work.Path() / "api" / "orv-api.md").rdbuf();
    // The meta mark must open the file, as it tells Lua language servers that the file only holds
    // declarations.
    EXPECT_EQ(0u, lua.str().find("---@meta\n"));
    EXPECT_NE(std::string::npos, lua.str().find("---@class SceneObject : Object\n"));
    EXPECT_NE(std::string::npos, lua.str().find("---@class OrvApp"));
    EXPECT_NE(std::string::npos, markdown.str().find("\n## OrvCore\n"));
}

}  // namespace
}  // namespace orv
