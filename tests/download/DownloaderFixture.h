/*
 * Gives the download tests a running player, a temporary data folder and a record of the warnings
 * and errors logged. Downloads are started on the static downloader classes and move on as frames
 * are run, with the host behaviour carrying their routines. Download covers the usual path of
 * loader, callback, start and wait; tests that step in midway use Watch and FramesUntil
 * themselves. SetUp and TearDown have to mirror each other, because the store, the downloaders and
 * the console are shared by the whole process.
 */
#pragma once
// A player with a routine host for the downloader, a data folder with the
// preference store, and a console capture.

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

#include "download/ResDownloader.h"
#include "engine/Console.h"
#include "engine/PreferenceStore.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Player.h"
#include "engine/scene/SceneObject.h"
#include "tests/support/PollUntil.h"
#include "tests/support/TempDir.h"

namespace orv::test {

class DownloaderTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::PreferenceStore::Open(data.Str());
        host = engine::SceneObject::Create("ResModule")->AddComponent<engine::Behaviour>();
        AbstractDownloader::SetRoutineHost(host);
        _console = engine::Console::AddLogHandler(
            [this](const std::string& line, const std::string&, engine::LogType type) {
                if (type == engine::LogType::Warning || type == engine::LogType::Error) {
                    // The lock pairs with the one in Warned, so a line logged from another thread
                    // cannot change the list while it is searched.
                    std::lock_guard lock(_mutex);
                    _warnings.push_back(line);
                }
            });
    }

    void TearDown() override {
        // Downloads are dropped first, while their host and the store are still there.
        AbstractDownloader::ReleaseAll();
        AbstractDownloader::SetRoutineHost(nullptr);
        AbstractDownloader::SetDownloadProgressHook(nullptr);
        // The handler captures this fixture, so it has to go before the fixture does.
        engine::Console::RemoveLogHandler(_console);
        engine::PreferenceStore::DeleteAll();
        engine::PreferenceStore::Close();
    }

    // Runs frames (dt 0.02) until done() holds, for at most `timeout` of real time.
    ::testing::AssertionResult FramesUntil(
        const std::function<bool()>& done,
        std::chrono::milliseconds timeout = std::chrono::seconds(20)) {
        return PollUntil([&] { player.Frame(0.02f); }, done, timeout);
    }

    bool Warned(const std::string& text) {
        std::lock_guard lock(_mutex);
        for (auto& line : _warnings) {
            if (line.find(text) != std::string::npos) {
                return true;
            }
        }
        return false;
    }

    // A missing file gives an empty string and no error, so a test that must tell the two apart
    // also checks exists. Binary mode keeps the bytes exactly as stored.
    static std::string Read(const std::filesystem::path& path) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    // A null body also reads as an empty string.
    static std::string Text(const engine::ByteBuffer& body) {
        return body ? std::string(body->begin(), body->end()) : std::string();
    }

    // What the finish callbacks of one downloader received.
    struct Finished {
        int calls = 0;
        // Stays at Progress until a callback comes, so a download that never reported is not
        // mistaken for success or failure.
        DownloadStatus status = DownloadStatus::Progress;
        engine::ByteBuffer body;
    };

    // The callback keeps a reference to the record, which must therefore live until the downloader
    // can no longer call back.
    static void Watch(const std::shared_ptr<ResDownloader>& downloader, Finished& into) {
        downloader->AddCallback([&into](DownloadStatus status, engine::ByteBuffer body) {
            ++into.calls;
            into.status = status;
            into.body = std::move(body);
        });
    }

    // Loader + callback + Start; waits for the finish.
    Finished Download(const std::string& url, const std::string& md5 = {},
                      const std::string& filePath = {}, const std::string& abUrl = {}) {
        Finished finished;
        auto downloader = ResDownloader::Loader(url, md5, filePath, abUrl, abUrl);
        EXPECT_TRUE(downloader);
        if (!downloader) {
            return finished;
        }
        // Attached before Start so that even an immediate finish is counted.
        Watch(downloader, finished);
        downloader->Start();
        EXPECT_TRUE(FramesUntil([&] { return finished.calls > 0; }));
        // One more frame gives a wrongly repeated callback the chance to show up as calls == 2.
        player.Frame(0.02f);
        return finished;
    }

    // Declared before the player, so the folder is removed only after the player is gone.
    TempDir data;
    engine::Player player;
    engine::Behaviour* host = nullptr;

private:
    int _console = 0;
    std::mutex _mutex;
    std::vector<std::string> _warnings;
};

}  // namespace orv::test
