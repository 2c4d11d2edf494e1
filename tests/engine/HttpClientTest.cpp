/*
 * Runs WebRequest against real servers on the loopback address: nginx, a test server that can
 * break its answers on request, raw sockets and an openssl server. Most tests go through Fetch,
 * which attaches handlers to a request, sends it and pumps the main thread until the finish
 * handler has run. Tests that must act in the middle of a transfer call Watch and Send themselves
 * and pump until the first bytes are in. The checks then compare what the handlers saw with what
 * the request, the server or the disk shows.
 */
#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/MainThread.h"
#include "engine/http/WebRequest.h"
#include "tests/support/ConsoleCapture.h"
#include "tests/support/HttpTestServer.h"
#include "tests/support/MainThreadPump.h"
#include "tests/support/Nginx.h"
#include "tests/support/ProcessCounts.h"
#include "tests/support/TempDir.h"

using orv::engine::HttpMethod;
using orv::engine::MainThread;
using orv::engine::WebRequest;
using orv::engine::WebRequestState;
using orv::engine::WebResponse;
using orv::test::HttpTestServer;
using Fault = HttpTestServer::Fault;

namespace {

// Everything the handlers of one request saw.
struct Outcome {
    // A counter rather than a flag, so that a second completion of the same request is noticed.
    int finishedCalls = 0;
    // Once set it stays set: one call on a wrong thread is enough, however many correct ones
    // follow.
    bool offMainThread = false;
    // Stays null when the transfer gave no answer; an HTTP error status still gives a response.
    std::shared_ptr<const WebResponse> response;
    WebRequestState state = WebRequestState::Initial;
    std::vector<std::pair<std::int64_t, std::int64_t>> progress;
};

// Both handlers keep a reference to the outcome, so it must live for as long as either of them can
// still be called.
void Watch(WebRequest& request, Outcome& outcome) {
    request.SetOnFinished(
        [&outcome](WebRequest& r, const std::shared_ptr<const WebResponse>& resp) {
            ++outcome.finishedCalls;
            outcome.offMainThread |= !MainThread::IsMainThread();
            outcome.response = resp;
            outcome.state = r.State();
        });
    request.SetOnProgress([&outcome](WebRequest&, std::int64_t received, std::int64_t length) {
        outcome.offMainThread |= !MainThread::IsMainThread();
        outcome.progress.emplace_back(received, length);
    });
}

Outcome Fetch(WebRequest& request) {
    Outcome outcome;
    Watch(request, outcome);
    request.Send();
    // The ASSERT macros cannot be used in a function that returns a value, so a wait that runs out
    // is only recorded as a failure and the outcome is returned as it stands.
    EXPECT_TRUE(orv::test::PumpUntil([&] { return outcome.finishedCalls > 0; }));
    // Anything late (a second completion, a stray report) would show now.
    MainThread::RunPending();
    return outcome;
}

std::string Text(const WebResponse& response) {
    return response.DataAsText();
}

// Gives the same bytes for the same size on each call, so a body can be compared without storing
// it anywhere.
std::string Pattern(size_t size) {
    std::string data(size, '\0');
    for (size_t i = 0; i < size; ++i) {
        // The i / 7 term keeps the data from repeating every 256 bytes: index 0 gives 0 but index
        // 256 gives 36. A block that is lost, doubled or moved by 256 bytes therefore shows up in
        // a comparison.
        data[i] = static_cast<char>((i * 131 + i / 7) & 0xff);
    }
    return data;
}

}  // namespace

TEST(HttpClient, GetFromNginxDeliversBodyStatusAndProgressOnTheMainThread) {
    ORV_SKIP_WITHOUT_NGINX();
    orv::test::TempDir root;
    // This makes 3145745 bytes, enough to arrive in many pieces and with an odd tail of 17 bytes
    // at the end.
    std::string data = Pattern(3 * 1024 * 1024 + 17);
    root.Write("dir/file.bin", data);
    orv::test::Nginx nginx(root.Path());

    WebRequest request(nginx.Url("/dir/file.bin"));
    EXPECT_EQ(request.State(), WebRequestState::Initial);
    Outcome outcome = Fetch(request);

    ASSERT_TRUE(outcome.response);
    EXPECT_EQ(outcome.finishedCalls, 1);
    EXPECT_FALSE(outcome.offMainThread);
    EXPECT_EQ(outcome.state, WebRequestState::Finished);
    EXPECT_EQ(outcome.response->StatusCode(), 200);
    EXPECT_EQ(outcome.response->Message(), "OK");
    // Compared inside EXPECT_TRUE because EXPECT_EQ would print both bodies, megabytes of binary
    // data, on a mismatch.
    EXPECT_TRUE(Text(*outcome.response) == data);
    EXPECT_EQ(request.Downloaded(), static_cast<std::int64_t>(data.size()));
    EXPECT_EQ(request.DownloadLength(), static_cast<std::int64_t>(data.size()));
    ASSERT_FALSE(outcome.progress.empty());
    for (size_t i = 1; i < outcome.progress.size(); ++i) {
        // Equal neighbours are allowed: a report may repeat the last byte count, but the count
        // must not go back.
        EXPECT_LE(outcome.progress[i - 1].first, outcome.progress[i].first);
    }
}

TEST(HttpClient, NginxAnswers404AndA304ToAConditionalRequest) {
    ORV_SKIP_WITHOUT_NGINX();
    orv::test::TempDir root;
    root.Write("a.txt", "hello");
    orv::test::Nginx nginx(root.Path());

    WebRequest missing(nginx.Url("/missing.txt"));
    Outcome notFound = Fetch(missing);
    ASSERT_TRUE(notFound.response);
    EXPECT_EQ(notFound.response->StatusCode(), 404);
    EXPECT_EQ(notFound.response->Message(), "Not Found");
    // A 404 is a complete answer, so the state is Finished and not Error.
    EXPECT_EQ(notFound.state, WebRequestState::Finished);

    WebRequest first(nginx.Url("/a.txt"));
    Outcome fresh = Fetch(first);
    ASSERT_TRUE(fresh.response);
    std::string modified = fresh.response->Header("Last-Modified");
    ASSERT_FALSE(modified.empty());

    WebRequest conditional(nginx.Url("/a.txt"));
    // Sends back the server's own date, so nginx finds the file unchanged and answers 304 without
    // a body. A date made up here could differ from the file's and bring a 200 instead.
    conditional.SetHeader("If-Modified-Since", modified);
    Outcome cached = Fetch(conditional);
    ASSERT_TRUE(cached.response);
    EXPECT_EQ(cached.response->StatusCode(), 304);
    EXPECT_TRUE(cached.response->Data()->empty());
}

TEST(HttpClient, BrokenTransfersEndWithoutAResponseAndSayWhy) {
    HttpTestServer server;
    std::string body = Pattern(256 * 1024);
    server.Route("/cut", body, Fault::CutShort);
    server.Route("/reset", body, Fault::Reset);
    server.Route("/stall", body, Fault::Stall);

    struct Case {
        const char* path;
        // Only the stalled transfer needs a limit, because the server itself ends the other two.
        double timeout;
        WebRequestState expected;
    };
    for (const Case& c :
         {Case{"/cut", 0, WebRequestState::Error}, Case{"/reset", 0, WebRequestState::Error},
          Case{"/stall", 0.3, WebRequestState::TimedOut}}) {
        SCOPED_TRACE(c.path);
        WebRequest request(server.Url(c.path));
        request.SetTimeout(c.timeout);
        Outcome outcome = Fetch(request);
        EXPECT_EQ(outcome.finishedCalls, 1);
        // Part of the body may have arrived by now, but an incomplete transfer must not hand it
        // over as a response.
        EXPECT_FALSE(outcome.response);
        EXPECT_EQ(outcome.state, c.expected);
        EXPECT_FALSE(request.ErrorText().empty());
    }
}

TEST(HttpClient, ServerErrorsWrongLengthsAndRedirectsAreDeliveredAsAnswered) {
    HttpTestServer server;
    server.Route("/500", "broken", Fault::None, 500);
    // Of these ten characters the client is expected to deliver the first five and still count the
    // transfer as complete.
    server.Route("/short", "0123456789", Fault::WrongLength);
    HttpTestServer::Answer moved;
    moved.status = 302;
    moved.headers["Location"] = "/elsewhere";
    server.Route("/moved", moved);
    server.Route("/elsewhere", "followed");

    WebRequest error(server.Url("/500"));
    Outcome failed = Fetch(error);
    ASSERT_TRUE(failed.response);
    EXPECT_EQ(failed.response->StatusCode(), 500);
    EXPECT_EQ(Text(*failed.response), "broken");

    // The client cannot know the length was a lie: only a digest catches it.
    WebRequest wrong(server.Url("/short"));
    Outcome truncated = Fetch(wrong);
    ASSERT_TRUE(truncated.response);
    EXPECT_EQ(Text(*truncated.response), "01234");

    WebRequest redirect(server.Url("/moved"));
    Outcome redirected = Fetch(redirect);
    ASSERT_TRUE(redirected.response);
    EXPECT_EQ(redirected.response->StatusCode(), 302);
    // The 302 goes to the caller as it is. No hit on the target shows that the client did not
    // follow the redirect on its own.
    EXPECT_EQ(server.Hits("/elsewhere"), 0);
}

TEST(HttpClient, RefusedAndHangingConnectsFailWithoutAResponse) {
    // Nobody listens on this port, so the kernel refuses at once. That must end as Error, distinct
    // from the ConnectionTimedOut of the hanging connect below.
    WebRequest refused("http://127.0.0.1:" + std::to_string(orv::test::FreeLoopbackPort()) + "/");
    Outcome outcome = Fetch(refused);
    EXPECT_FALSE(outcome.response);
    EXPECT_EQ(outcome.state, WebRequestState::Error);

    // A listener whose accept queue is full drops new handshakes, so the
    // connect hangs until its time-out.
    int listener = socket(AF_INET, SOCK_STREAM, 0);
    // The port stays 0, so bind picks a free one. The getsockname call below writes it back into
    // this struct, which the fillers and the URL then use.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
    ASSERT_EQ(listen(listener, 0), 0);
    socklen_t size = sizeof(address);
    getsockname(listener, reinterpret_cast<sockaddr*>(&address), &size);
    std::vector<int> fillers;
    // On Linux a backlog of 0 still admits one connection, so four attempts more than fill the
    // queue. The sockets are non-blocking because a connect to a full queue would otherwise hang
    // the test itself.
    for (int i = 0; i < 4; ++i) {
        int fd = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
        connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address));
        fillers.push_back(fd);
    }
    // The port is held in network byte order and must be converted before it is printed into the
    // URL.
    WebRequest hanging("http://127.0.0.1:" + std::to_string(ntohs(address.sin_port)) + "/");
    hanging.SetConnectTimeout(0.3);
    Outcome timedOut = Fetch(hanging);
    EXPECT_FALSE(timedOut.response);
    EXPECT_EQ(timedOut.state, WebRequestState::ConnectionTimedOut);
    // The fillers have to stay open until the request has timed out, or the queue could have room
    // again.
    for (int fd : fillers) {
        close(fd);
    }
    close(listener);
}

TEST(HttpClient, PostSendsFieldsUrlEncodedAndBinaryPartsAsMultipart) {
    HttpTestServer server;
    server.Route("/form", "ok");

    WebRequest plain(server.Url("/form"), HttpMethod::Post);
    // The value has a two-byte UTF-8 letter, spaces and an ampersand. Sent unencoded, the
    // ampersand would end the field early and the server would see a different value.
    plain.AddField("name", "h\xC3\xA9llo & bye");
    plain.AddField("n", "1");
    ASSERT_TRUE(Fetch(plain).response);

    WebRequest multipart(server.Url("/form"), HttpMethod::Post);
    multipart.AddField("name", "x");
    // The bytes include a zero and 255, so treating the data as a C string or as UTF-8 text would
    // damage it.
    multipart.AddBinaryData("blob", {0, 1, 2, 255}, "b.bin", "image/png");
    multipart.AddBinaryData("raw", {7});
    ASSERT_TRUE(Fetch(multipart).response);

    auto requests = server.Requests("/form");
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].method, "POST");
    EXPECT_EQ(requests[0].headers["content-type"], "application/x-www-form-urlencoded");
    EXPECT_EQ(requests[0].params["name"], "h\xC3\xA9llo & bye");
    EXPECT_EQ(requests[0].params["n"], "1");

    // A search limited to position 0 tests for a prefix. The full value cannot be compared, since
    // a boundary follows the type.
    EXPECT_EQ(requests[1].headers["content-type"].rfind("multipart/form-data", 0), 0u);
    ASSERT_EQ(requests[1].parts.size(), 3u);
    // Looking parts up by name leaves their order open. The size check above still catches a
    // missing or an additional part.
    std::map<std::string, HttpTestServer::Part> parts;
    for (auto& part : requests[1].parts) {
        parts[part.name] = part;
    }
    EXPECT_EQ(parts["name"].content, "x");
    // The length is given because a string built from the literal alone would stop at its first
    // zero byte and be empty.
    EXPECT_EQ(parts["blob"].content, std::string("\0\1\2\xff", 4));
    EXPECT_EQ(parts["blob"].fileName, "b.bin");
    EXPECT_EQ(parts["blob"].contentType, "image/png");
    EXPECT_EQ(parts["raw"].content, "\7");
}

TEST(HttpClient, CacheSwitchAsksForAFreshAnswer) {
    HttpTestServer server;
    server.Route("/c", "x");
    WebRequest cached(server.Url("/c"));
    Fetch(cached);
    WebRequest uncached(server.Url("/c"));
    uncached.SetDisableCache(true);
    Fetch(uncached);
    auto requests = server.Requests("/c");
    ASSERT_EQ(requests.size(), 2u);
    // Here count tells a missing header from an empty one, while the index operator would insert
    // an empty value and hide the difference.
    EXPECT_EQ(requests[0].headers.count("cache-control"), 0u);
    EXPECT_EQ(requests[1].headers["cache-control"], "no-cache");
}

TEST(HttpClient, AbortEndsATransferOnceAndDestroyingARequestCallsNothing) {
    HttpTestServer server;
    server.Route("/stall", Pattern(64 * 1024), Fault::Stall);

    WebRequest request(server.Url("/stall"));
    Outcome outcome;
    Watch(request, outcome);
    request.Send();
    // Waiting for the first bytes makes the abort hit a running transfer, not one that has yet to
    // connect.
    ASSERT_TRUE(orv::test::PumpUntil([&] { return request.Downloaded() > 0; }));
    request.Abort();
    // The second abort must change nothing: the finish handler still runs exactly once.
    request.Abort();
    ASSERT_TRUE(orv::test::PumpUntil([&] { return outcome.finishedCalls > 0; }));
    MainThread::RunPending();
    EXPECT_EQ(outcome.finishedCalls, 1);
    EXPECT_FALSE(outcome.response);
    EXPECT_EQ(outcome.state, WebRequestState::Aborted);

    // Declared outside the block so that it outlives the request. A late callback would then be
    // counted here instead of writing to a dead object.
    Outcome orphan;
    {
        WebRequest doomed(server.Url("/stall"));
        Watch(doomed, orphan);
        doomed.Send();
        ASSERT_TRUE(orv::test::PumpUntil([&] { return doomed.Downloaded() > 0; }));
    }
    // Give the worker time to post whatever it would post.
    orv::test::PumpUntil([] { return false; }, std::chrono::milliseconds(100));
    // Destroying a request differs from aborting it: Abort still reports Aborted through the
    // finish handler, while destruction calls no finish handler at all.
    EXPECT_EQ(orphan.finishedCalls, 0);
}

TEST(HttpClient, TrickleReportsGrowingProgressAndSendTwiceSendsOnce) {
    HttpTestServer server;
    std::string body = Pattern(10000);
    HttpTestServer::Answer slow;
    slow.body = body;
    slow.fault = Fault::Trickle;
    // The body goes out in five pieces with pauses of 30 ms. Asking for three progress reports
    // below leaves room for pieces that the client reads together.
    slow.chunks = 5;
    slow.interval = std::chrono::milliseconds(30);
    server.Route("/slow", slow);
    WebRequest request(server.Url("/slow"));
    Outcome outcome;
    Watch(request, outcome);
    request.Send();
    // The second call must be ignored while the first transfer runs, which the single hit on the
    // server proves.
    request.Send();
    ASSERT_TRUE(orv::test::PumpUntil([&] { return outcome.finishedCalls > 0; }));
    MainThread::RunPending();
    ASSERT_TRUE(outcome.response);
    EXPECT_EQ(Text(*outcome.response), body);
    EXPECT_EQ(server.Hits("/slow"), 1);
    ASSERT_GE(outcome.progress.size(), 3u);
    EXPECT_EQ(outcome.progress.back().first, 10000);
    EXPECT_EQ(outcome.progress.back().second, 10000);
    // The first report must come before the body is complete, or progress would only repeat the
    // final size.
    EXPECT_LT(outcome.progress.front().first, 10000);
}

TEST(HttpClient, OnlyWebSchemesAreFetched) {
    orv::test::TempDir dir;
    // The file really exists and can be read, so the Error below comes from its scheme and not
    // from a missing file.
    auto file = dir.Write("secret.txt", "local");
    WebRequest request("file://" + file.string());
    Outcome outcome = Fetch(request);
    EXPECT_FALSE(outcome.response);
    EXPECT_EQ(outcome.state, WebRequestState::Error);
}

TEST(HttpClient, DownloadFileGetsTheBodyAndItsDigestOrIsRemoved) {
    HttpTestServer server;
    std::string body = Pattern(3 * 1024 * 1024 + 5);
    server.Route("/ok", body);
    server.Route("/cut", body, Fault::CutShort);
    orv::test::TempDir dir;

    WebRequest ok(server.Url("/ok"));
    // The folders a and b do not exist yet, so the download has to create them before it can open
    // the file.
    auto okFile = dir / "a/b/ok.tmp";
    ok.SetDownloadFile(okFile.string());
    ok.SetComputeMd5(true);
    Outcome fine = Fetch(ok);
    ASSERT_TRUE(fine.response);
    EXPECT_EQ(fine.response->FileError(), "");
    // An MD5 digest has 16 bytes, written as 32 hexadecimal digits.
    EXPECT_EQ(fine.response->Md5().size(), 32u);
    // The response carries the body even though it was also written to a file.
    EXPECT_TRUE(Text(*fine.response) == body);
    std::ifstream in(okFile, std::ios::binary);
    std::string written((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_TRUE(written == body);

    // The same digest without a file, from the worker.
    WebRequest memory(server.Url("/ok"));
    memory.SetComputeMd5(true);
    Outcome inMemory = Fetch(memory);
    ASSERT_TRUE(inMemory.response);
    // Two routes to the digest, with and without a file, must agree on the same body.
    EXPECT_EQ(inMemory.response->Md5(), fine.response->Md5());

    WebRequest cut(server.Url("/cut"));
    auto cutFile = dir / "cut.tmp";
    cut.SetDownloadFile(cutFile.string());
    EXPECT_FALSE(Fetch(cut).response);
    // A partial file must not stay behind, where it could be taken for a complete download.
    EXPECT_FALSE(std::filesystem::exists(cutFile));

    dir.Write("blocker", "a file where a folder should be");
    WebRequest blocked(server.Url("/ok"));
    // The parent of this path is a plain file, so neither the folder nor the file can be created.
    blocked.SetDownloadFile((dir / "blocker/x.tmp").string());
    Outcome noFile = Fetch(blocked);
    // A failure on the local disk does not undo the transfer: the response still arrives, and
    // FileError carries the reason.
    ASSERT_TRUE(noFile.response);
    EXPECT_NE(noFile.response->FileError(), "");
}

// A server whose certificate no authority signed: the client must refuse it.
TEST(HttpClient, AnUntrustedCertificateIsRefused) {
    orv::test::TempDir dir;
    std::string key = (dir / "key.pem").string(), cert = (dir / "cert.pem").string();
    std::string make =
        "openssl req -x509 -newkey rsa:2048 -nodes -subj /CN=127.0.0.1 -days 1 "
        "-keyout " +
        key + " -out " + cert + " >/dev/null 2>&1";
    // The command fails when openssl is not installed, and then the test is skipped rather than
    // failed.
    if (std::system(make.c_str()) != 0) {
        GTEST_SKIP() << "the openssl program is not available";
    }
    int port = orv::test::FreeLoopbackPort();
    // The child becomes the TLS server through execlp, while the parent goes on as the client.
    pid_t server = fork();
    if (server == 0) {
        int devnull = open("/dev/null", O_RDWR);
        dup2(devnull, STDIN_FILENO);
        dup2(devnull, STDOUT_FILENO);
        dup2(devnull, STDERR_FILENO);
        std::string accept = "127.0.0.1:" + std::to_string(port);
        execlp("openssl", "openssl", "s_server", "-accept", accept.c_str(), "-cert", cert.c_str(),
               "-key", key.c_str(), "-www", static_cast<char*>(nullptr));
        // Reached only if execlp failed. With _exit the child ends without running the exit
        // handlers it copied from the test process.
        _exit(127);
    }
    // The child needs time to start listening. Without this wait the connect could be refused,
    // which is an Error too, but for the wrong reason.
    ASSERT_TRUE(orv::test::WaitForPort(port, 5000));
    WebRequest request("https://127.0.0.1:" + std::to_string(port) + "/");
    Outcome outcome = Fetch(request);
    kill(server, SIGTERM);
    // Collects the ended child, which would otherwise remain as a zombie until the test process
    // exits.
    waitpid(server, nullptr, 0);
    EXPECT_FALSE(outcome.response);
    EXPECT_EQ(outcome.state, WebRequestState::Error);
    // The state alone proves little, since a refused connection gives Error as well. The text must
    // name the certificate.
    EXPECT_NE(request.ErrorText().find("certificate"), std::string::npos) << request.ErrorText();
}

TEST(HttpClient, TwoTransfersIntoOneFileDoNotMix) {
    HttpTestServer server;
    server.Route("/stall", Pattern(64 * 1024), Fault::Stall);
    server.Route("/ok", "second");
    orv::test::TempDir dir;
    auto file = dir / "shared.tmp";

    WebRequest first(server.Url("/stall"));
    first.SetDownloadFile(file.string());
    Outcome firstOutcome;
    Watch(first, firstOutcome);
    first.Send();
    // Both conditions are needed: the first transfer must be running and must already have its
    // file open when the second one asks for the same path.
    ASSERT_TRUE(orv::test::PumpUntil(
        [&] { return first.Downloaded() > 0 && std::filesystem::exists(file); }));

    WebRequest second(server.Url("/ok"));
    second.SetDownloadFile(file.string());
    Outcome secondOutcome = Fetch(second);
    ASSERT_TRUE(secondOutcome.response);
    // The second request gets its answer but not the file, which still belongs to the first.
    EXPECT_NE(secondOutcome.response->FileError(), "");
    // The loser must not clean up a file it does not own.
    EXPECT_TRUE(std::filesystem::exists(file));

    first.Abort();
    ASSERT_TRUE(orv::test::PumpUntil([&] { return firstOutcome.finishedCalls > 0; }));
    // The owner's abort does remove the file, as for a single cancelled download.
    EXPECT_FALSE(std::filesystem::exists(file));
}

// A restart waits for the downloads it cancelled: their file threads are gone
// when the wait returns. A writer stuck in the kernel (here, opening a pipe
// nobody reads) makes the wait give up at its limit with one warning.
TEST(HttpClient, SettleEndsTheFileThreadsOfCancelledDownloadsOrGivesUpAtItsLimit) {
    // The thread name prefix that ThreadCount looks for. It finds two threads during a download to
    // a file and none once the wait has succeeded.
    constexpr const char* kSinkThreads = "orv-http-";
    HttpTestServer server;
    server.Route("/stall", Pattern(64 * 1024), Fault::Stall);
    orv::test::TempDir dir;
    orv::test::ConsoleCapture console;

    WebRequest file(server.Url("/stall"));
    file.SetDownloadFile((dir / "file.tmp").string());
    file.Send();
    ASSERT_TRUE(orv::test::PumpUntil([&] { return file.Downloaded() > 0; }));
    EXPECT_EQ(2, orv::test::ThreadCount(kSinkThreads));
    file.Abort();
    // No pumping happens between the abort and this wait, so settling must not depend on main
    // thread tasks being run by the test.
    EXPECT_TRUE(WebRequest::SettleAborted(std::chrono::seconds(10)));
    EXPECT_EQ(0, orv::test::ThreadCount(kSinkThreads));
    EXPECT_FALSE(std::filesystem::exists(dir / "file.tmp"));

    const auto pipe = dir / "pipe";
    ASSERT_EQ(0, mkfifo(pipe.c_str(), 0600));
    WebRequest stuck(server.Url("/stall"));
    stuck.SetDownloadFile(pipe.string());
    stuck.Send();
    // Bytes are counted as received although the writer is still stuck in opening the pipe, so
    // receiving does not wait for the file.
    ASSERT_TRUE(orv::test::PumpUntil([&] { return stuck.Downloaded() > 0; }));
    stuck.Abort();
    EXPECT_FALSE(WebRequest::SettleAborted(std::chrono::milliseconds(50)));
    EXPECT_EQ(1, console.Count("cancelled transfers still ending after 50 ms"));
    // A reader frees the writer; the next wait then succeeds.
    const int reader = ::open(pipe.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    EXPECT_TRUE(WebRequest::SettleAborted(std::chrono::seconds(10)));
    EXPECT_EQ(0, orv::test::ThreadCount(kSinkThreads));
    ::close(reader);
    // The shorter text matches a warning with any limit. The total is still one, so the successful
    // waits logged none.
    EXPECT_EQ(1, console.Count("cancelled transfers still ending"));
}
