/*
 * Runs ResDownloader transfers and checks the two ways progress gets out: a static hook that is
 * given the resource key, and callbacks on a downloader that a timed static pass calls. The tests
 * advance frames themselves, so reports arrive while they wait or step. The pass interval is
 * static too, so a changed value would carry over into later tests unless it is put back.
 */
#include <gtest/gtest.h>

#include "engine/Time.h"
#include "tests/download/DownloaderFixture.h"
#include "tests/support/HttpTestServer.h"

namespace orv::test {

namespace {

struct Reports {
    std::vector<std::string> keys;
    std::vector<float> values;
};

}  // namespace

TEST_F(DownloaderTest, TransferProgressGoesToTheResourceModuleByKey) {
    HttpTestServer server;
    for (bool announced : {true, false}) {
        SCOPED_TRACE(announced);
        HttpTestServer::Answer slow;
        slow.body = std::string(5000, 'p');
        // Trickling the body in five chunks leaves time for reports before the end; the checks
        // below need at least two.
        slow.fault = HttpTestServer::Fault::Trickle;
        slow.chunks = 5;
        slow.announceLength = announced;
        std::string path = announced ? "/known" : "/unknown";
        server.Route(path, slow);

        Reports reports;
        AbstractDownloader::SetDownloadProgressHook([&](const std::string& key, float progress) {
            reports.keys.push_back(key);
            reports.values.push_back(progress);
        });
        auto downloader = ResDownloader::Loader(server.Url(path), "", "", "", "ui/key.bytes");
        Finished finished;
        Watch(downloader, finished);
        downloader->Start();
        ASSERT_TRUE(FramesUntil([&] { return finished.calls > 0; }));
        EXPECT_EQ(finished.status, DownloadStatus::Success);
        EXPECT_FLOAT_EQ(downloader->Progress(), 1.0f);

        ASSERT_GE(reports.values.size(), 2u);
        for (auto& key : reports.keys) {
            EXPECT_EQ(key, "ui/key.bytes");
        }
        for (size_t i = 1; i < reports.values.size(); ++i) {
            EXPECT_LE(reports.values[i - 1], reports.values[i]);
        }
        if (announced) {
            EXPECT_FLOAT_EQ(reports.values.back(), 1.0f);
            EXPECT_LT(reports.values.front(), 1.0f);
        } else {
            // Without an announced length there is no total to divide by, so the hook sees 0
            // throughout, although Progress() is 1 after success.
            for (float value : reports.values) {
                EXPECT_EQ(value, 0.0f);
            }
        }
    }
}

TEST_F(DownloaderTest, ProgressPassRunsAtItsIntervalForDownloadsStillRunning) {
    // Neither 0 nor a negative interval is taken over; the value stays at 0.5.
    AbstractDownloader::SetCheckProgressTime(0);
    AbstractDownloader::SetCheckProgressTime(-1);
    EXPECT_FLOAT_EQ(AbstractDownloader::CheckProgressTime(), 0.5f);

    // Never started, so never completed: a pass reports its progress 0.
    auto waiting = ResDownloader::Loader("http://127.0.0.1:1/waiting", "", "", "", "");
    std::vector<std::pair<DownloadStatus, float>> calls;
    std::vector<int> frames;
    waiting->AddProgressCallback([&](DownloadStatus status, float progress) {
        calls.emplace_back(status, progress);
        frames.push_back(engine::Time::frameCount);
    });
    // A null callback has to be tolerated by the passes below.
    waiting->AddProgressCallback(nullptr);
    for (int i = 0; i < 12; ++i) {
        player.Frame(0.1f);
        AbstractDownloader::CheckDownloadProgress();
    }
    // Frames at 0.1 s: a pass at the first frame, then every 0.5 s.
    ASSERT_EQ(frames.size(), 3u);
    // With 12 frames of 0.1 s, passes fall in frames 1, 6 and 11, five frames apart.
    EXPECT_EQ(frames[1] - frames[0], 5);
    EXPECT_EQ(frames[2] - frames[1], 5);
    EXPECT_EQ(calls[0].first, DownloadStatus::Progress);
    EXPECT_EQ(calls[0].second, 0.0f);

    AbstractDownloader::SetCheckProgressTime(0.2f);
    frames.clear();
    for (int i = 0; i < 4; ++i) {
        player.Frame(0.1f);
        AbstractDownloader::CheckDownloadProgress();
    }
    // Four frames cover 0.4 s, so the old interval of 0.5 s would allow at most one pass; two show
    // that the new one is in force.
    EXPECT_EQ(frames.size(), 2u);
    AbstractDownloader::SetCheckProgressTime(0.5f);
}

}  // namespace orv::test
