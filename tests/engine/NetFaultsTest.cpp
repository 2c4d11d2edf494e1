// The fault settings as config.json and scripts give them, and the faults
// an HTTP request runs through.

#include <gtest/gtest.h>

#include <chrono>
#include <optional>

#include "engine/MainThread.h"
#include "engine/http/WebRequest.h"
#include "engine/net/NetFaults.h"
#include "tests/support/HttpTestServer.h"
#include "tests/support/MainThreadPump.h"

namespace orv::engine {
namespace {

// The eight values differ from one another, so two keys read into each other's field would break
// the comparison. Writing the settings out and parsing them again has to give an equal set, which
// also covers ToJson.
TEST(NetFaults, SettingsAreReadStrictlyAndWrittenBack) {
    NetFaults faults;
    std::string error;
    ASSERT_TRUE(NetFaults::Parse(
        R"({"latency_ms": 200, "jitter_ms": 50, "bandwidth_bytes_per_second": 8000,
            "drop_after_bytes": 5000, "stall_after_bytes": 10, "stall_ms": 3000,
            "split_max_bytes": 7, "seed": 42})",
        faults, error))
        << error;
    EXPECT_EQ(faults, (NetFaults{200, 50, 8000, 5000, 10, 3000, 7, 42}));
    NetFaults again;
    ASSERT_TRUE(NetFaults::Parse(faults.ToJson(), again, error));
    EXPECT_EQ(again, faults);
    // In a build without the fault layer, settings still parse and compare, but Active stays false
    // even when they are filled in.
    EXPECT_EQ(faults.Active(), NetFaults::BuiltIn());
    EXPECT_FALSE(NetFaults{}.Active());
    EXPECT_FALSE((NetFaults{.StallAfterBytes = 10}).Active()) << "a stall needs its length";

    struct Case {
        const char* json;
        const char* reason;
    };
    // The last case is cut-off JSON whose message is left open: an empty reason is found at
    // position 0 of any string, so for it the check that the error isn't empty does the work.
    for (const Case& c : {
             Case{R"({"latency": 5})", "unknown network fault \"latency\""},
             Case{R"({"latency_ms": -1})", "\"latency_ms\" must be an integer from 0 to 600000"},
             Case{R"({"latency_ms": 600001})", "\"latency_ms\" must be an integer"},
             Case{R"({"jitter_ms": 1.5})", "\"jitter_ms\" must be an integer"},
             Case{R"({"seed": "7"})", "\"seed\" must be an integer"},
             Case{R"({"drop_after_bytes": 1e999})", "number out of range"},
             Case{R"([1, 2])", "must be a JSON object"},
             Case{R"({"latency_ms": 5)", ""},
         }) {
        SCOPED_TRACE(c.json);
        // The 9 differs from the default and from the inputs, so a parse that wrote into its
        // output before failing would show.
        NetFaults kept{.LatencyMs = 9};
        error.clear();
        EXPECT_FALSE(NetFaults::Parse(c.json, kept, error));
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
        EXPECT_FALSE(error.empty());
        EXPECT_EQ(kept.LatencyMs, 9) << "left unchanged";
    }
}

struct Fetched {
    bool done = false;
    WebRequestState state = WebRequestState::Initial;
    std::shared_ptr<const WebResponse> response;
    double seconds = 0;
};

// Runs one request to its end and returns what the callback saw. Passing nullopt leaves the
// request without settings of its own, which isn't the same as passing an empty NetFaults. If the
// pump gives up, the result keeps its defaults: no response and state Initial.
Fetched Fetch(const std::string& url, std::optional<NetFaults> faults) {
    Fetched fetched;
    WebRequest request(url);
    if (faults) {
        request.SetFaults(*faults);
    }
    const auto start = std::chrono::steady_clock::now();
    // The callback writes to locals through references, so the pump below has to run until it has
    // fired, before this function returns.
    request.SetOnFinished([&](WebRequest& r, const std::shared_ptr<const WebResponse>& response) {
        fetched = {true, r.State(), response,
                   std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count()};
    });
    request.Send();
    EXPECT_TRUE(test::PumpUntil([&] { return fetched.done; }));
    return fetched;
}

TEST(NetFaults, HttpRequestsAreDelayedCappedStalledAndCut) {
    if (!NetFaults::BuiltIn()) {
        GTEST_SKIP() << "built without the fault layer";
    }
    MainThread::MarkCurrent();
    test::HttpTestServer server;
    const std::string body(20000, 'b');
    server.Route("/body", body);

    Fetched late = Fetch(server.Url("/body"), NetFaults{.LatencyMs = 150});
    ASSERT_TRUE(late.response);
    EXPECT_EQ(late.response->DataAsText(), body);
    EXPECT_GE(late.seconds, 0.15);

    // 20000 bytes at 50000 a second take 0.4 s; the check asks for 0.3 s to leave some room.
    Fetched capped = Fetch(server.Url("/body"), NetFaults{.BandwidthBytesPerSecond = 50000});
    ASSERT_TRUE(capped.response);
    EXPECT_EQ(capped.response->DataAsText(), body);
    EXPECT_GE(capped.seconds, 0.3) << "20 KB at 50 KB/s";

    // The stall begins after 100 of the 20000 bytes and only delays the rest, so the text must
    // still arrive whole.
    Fetched stalled = Fetch(server.Url("/body"), NetFaults{.StallAfterBytes = 100, .StallMs = 300});
    ASSERT_TRUE(stalled.response);
    EXPECT_EQ(stalled.response->DataAsText(), body);
    EXPECT_GE(stalled.seconds, 0.3);

    // The cut comes at 1000 of 20000 bytes, and the request then reports an error and hands over
    // no partial response.
    Fetched cut = Fetch(server.Url("/body"), NetFaults{.DropAfterBytes = 1000});
    EXPECT_FALSE(cut.response);
    EXPECT_EQ(cut.state, WebRequestState::Error);

    // Without settings of its own a request takes the default.
    NetFaults::SetDefault({.DropAfterBytes = 10});
    EXPECT_FALSE(Fetch(server.Url("/body"), std::nullopt).response);
    EXPECT_TRUE(Fetch(server.Url("/body"), NetFaults{}).response) << "its own say none";
    // The default is shared by later requests in this process, so it is put back to no faults
    // before the test ends.
    NetFaults::SetDefault({});
}

}  // namespace
}  // namespace orv::engine
