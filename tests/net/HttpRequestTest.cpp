/*
 * Exercises HTTP requests against a loopback server: which method names are accepted, what counts
 * as success, how failures and timeouts are reported, and when callbacks run. Responses arrive
 * through callbacks on the main thread, so a test that sends has to pump that thread before it can
 * look at a result. Routes are registered before the request goes out, and most tests go through
 * one helper that sends, pumps and hands back every response delivered. The quitting flag is
 * shared by the whole process and has to be put back by the test that sets it.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/Application.h"
#include "net/HttpRequest.h"
#include "tests/support/HttpTestServer.h"
#include "tests/support/MainThreadPump.h"
#include "tests/support/Nginx.h"

using orv::HttpRequest;
using orv::HttpResponse;
using orv::engine::WebRequestState;
using orv::test::HttpTestServer;

namespace {

// Returns every response delivered, not just the first, so callers can assert a size of one. The
// extra RunPending after the pump drains work already queued, which lets a duplicate delivery show
// up in the vector.
std::vector<std::shared_ptr<HttpResponse>> SendAndWait(HttpRequest& request) {
    std::vector<std::shared_ptr<HttpResponse>> seen;
    request.AddCallback([&seen](const std::shared_ptr<HttpResponse>& r) { seen.push_back(r); });
    request.Send();
    EXPECT_TRUE(orv::test::PumpUntil([&] { return !seen.empty(); }));
    orv::engine::MainThread::RunPending();
    return seen;
}

}  // namespace

TEST(HttpRequest, MethodNamesAreExact) {
    // Matching is case-sensitive, and PUT is refused even in capitals; only GET and POST are
    // accepted in this test.
    for (const char* bad : {"get", "Post", "PUT", ""}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(HttpRequest::Request("http://127.0.0.1/", bad), std::invalid_argument);
    }
    // The loop above already requires a throw for this name, so this block only checks that the
    // message quotes the rejected method.
    try {
        HttpRequest("http://127.0.0.1/", "get");
    } catch (const std::invalid_argument& error) {
        EXPECT_NE(std::string(error.what()).find("\"get\""), std::string::npos);
    }
    EXPECT_EQ(HttpRequest::Request("http://127.0.0.1/", "GET")->State(), WebRequestState::Initial);
    EXPECT_NO_THROW(HttpRequest("http://127.0.0.1/", "POST"));
}

TEST(HttpRequest, StatusCodesDecideSuccess) {
    HttpTestServer server;
    struct Case {
        int status;
        bool success;
    };
    // 304 counts as success along with the 2xx codes, while 302 does not. The 200 case runs first,
    // so its route exists when 302 points there: a followed redirect would report 200 and fail the
    // status check.
    for (const Case& c : {Case{200, true}, Case{204, true}, Case{304, true}, Case{302, false},
                          Case{404, false}, Case{500, false}}) {
        SCOPED_TRACE(c.status);
        std::string path = "/s" + std::to_string(c.status);
        HttpTestServer::Answer answer;
        answer.status = c.status;
        // The text is three bytes of UTF-8 for two characters, so DataAsText is checked on more
        // than plain ASCII.
        answer.body = c.status == 200 ? "h\xC3\xA9" : "";
        if (c.status == 302) {
            answer.headers["Location"] = "/s200";
        }
        server.Route(path, answer);
        HttpRequest request(server.Url(path), "GET");
        auto seen = SendAndWait(request);
        ASSERT_EQ(seen.size(), 1u);
        EXPECT_EQ(seen[0]->StatusCode(), c.status);
        EXPECT_EQ(seen[0]->IsSuccess(), c.success);
        // Finished means that an answer arrived, whatever its status: a 404 ends in this state
        // too, and only IsSuccess tells them apart.
        EXPECT_EQ(seen[0]->ReqState(), WebRequestState::Finished);
        // An answer with an empty body still has a data object; null is kept for requests that got
        // no answer.
        ASSERT_TRUE(seen[0]->Data());
        if (c.status == 200) {
            EXPECT_EQ(seen[0]->DataAsText(), "h\xC3\xA9");
            EXPECT_EQ(seen[0]->Message(), "OK");
        }
    }
}

TEST(HttpRequest, FailureWithoutAResponseCarriesTheTransportReason) {
    HttpRequest request("http://127.0.0.1:" + std::to_string(orv::test::FreeLoopbackPort()) + "/",
                        "GET");
    auto seen = SendAndWait(request);
    ASSERT_EQ(seen.size(), 1u);
    // -1 stands for no HTTP status at all, since the connection was never made.
    EXPECT_EQ(seen[0]->StatusCode(), -1);
    EXPECT_FALSE(seen[0]->IsSuccess());
    EXPECT_FALSE(seen[0]->Data());
    EXPECT_EQ(seen[0]->DataAsText(), "");
    EXPECT_THAT(seen[0]->Message(), testing::HasSubstr("Failed to connect to 127.0.0.1"));
    EXPECT_EQ(seen[0]->ReqState(), WebRequestState::Error);
    EXPECT_EQ(request.State(), WebRequestState::Error);
}

TEST(HttpRequest, SetTimeoutGivesUpOnAStalledAnswer) {
    HttpTestServer server;
    server.Route("/stall", std::string(10000, 'x'), HttpTestServer::Fault::Stall);
    HttpRequest request(server.Url("/stall"), "GET");
    // The value is in seconds: 1 here must hold the request for about 1000 ms, and the check below
    // allows 100 ms of slack.
    request.SetTimeout(1);
    auto start = std::chrono::steady_clock::now();
    auto seen = SendAndWait(request);
    auto elapsed = std::chrono::steady_clock::now() - start;
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0]->ReqState(), WebRequestState::TimedOut);
    EXPECT_EQ(seen[0]->StatusCode(), -1);
    EXPECT_GE(elapsed, std::chrono::milliseconds(900));
}

TEST(HttpRequest, CallbacksRunInOrderOnceAndNeverAfterDelivery) {
    HttpTestServer server;
    server.Route("/a", "body");
    HttpRequest request(server.Url("/a"), "GET");
    std::vector<std::string> calls;
    // A null callback is accepted and skipped; the two real ones behind it must still run.
    request.AddCallback(nullptr);
    request.AddCallback([&](const std::shared_ptr<HttpResponse>&) { calls.push_back("first"); });
    request.AddCallback([&](const std::shared_ptr<HttpResponse>&) { calls.push_back("second"); });
    request.Send();
    ASSERT_TRUE(orv::test::PumpUntil([&] { return calls.size() == 2; }));
    // After delivery a new callback is not called, and a second Send makes no new request, which
    // is why the server still counts one hit.
    request.AddCallback([&](const std::shared_ptr<HttpResponse>&) { calls.push_back("late"); });
    request.Send();
    // The condition can't come true, so this pumps for the full 50 ms and gives a late call time
    // to appear.
    orv::test::PumpUntil([] { return false; }, std::chrono::milliseconds(50));
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "second"}));
    EXPECT_EQ(server.Hits("/a"), 1);
}

TEST(HttpRequest, ShuttingDownCallsNoCallback) {
    HttpTestServer server;
    server.Route("/a", "body");
    HttpRequest request(server.Url("/a"), "GET");
    int calls = 0;
    request.AddCallback([&](const std::shared_ptr<HttpResponse>&) { ++calls; });
    request.Send();
    // Set after Send, so the request is already started: it must still reach Finished, but its
    // callbacks are dropped.
    orv::engine::Application::isQuitting = true;
    bool finished =
        orv::test::PumpUntil([&] { return request.State() == WebRequestState::Finished; });
    // Reset before the ASSERT, which would leave the test on failure and let the flag leak into
    // later tests.
    orv::engine::Application::isQuitting = false;
    ASSERT_TRUE(finished);
    EXPECT_EQ(calls, 0);
}

TEST(HttpRequest, PostWithBinaryPartsIsMultipart) {
    HttpTestServer server;
    server.Route("/upload", "ok");
    HttpRequest request(server.Url("/upload"), "POST");
    request.AddField("player", "7");
    request.AddBinaryData("shot", {1, 2, 3}, "shot.png", "image/png");
    auto seen = SendAndWait(request);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_TRUE(seen[0]->IsSuccess());
    auto received = server.Requests("/upload");
    ASSERT_EQ(received.size(), 1u);
    // A prefix check, because the multipart boundary follows the media type in the same header.
    EXPECT_EQ(received[0].headers["content-type"].rfind("multipart/form-data", 0), 0u);
    ASSERT_EQ(received[0].parts.size(), 2u);
}
