// HttpRequest and HttpResponse as scripts use them, against a real server.

#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "core/app/OrvScheduler.h"
#include "engine/Application.h"
#include "engine/scene/Player.h"
#include "engine/scene/SceneObject.h"
#include "scripting/bindings/Bindings.h"
#include "tests/scripting/LuaTestState.h"
#include "tests/support/HttpTestServer.h"

namespace orv {
namespace {

// Requests go to a local test server and their callbacks set Lua globals. Since answers arrive
// some time later, the tests play frames until a Lua expression over those globals becomes true,
// then check the values.
class HttpBindingTest : public ::testing::Test {
protected:
    HttpBindingTest() {
        engine::SceneObject::Create("Scheduler")->AddComponent<OrvScheduler>();
        lua = std::make_unique<test::LuaTestState>();
        RegisterBindings(lua->state.Bindings());
        server.Route("/hello", "hi there");
        // The 404 comes with a body, so that a test can see that error responses keep their data.
        server.Route("/missing", "gone", test::HttpTestServer::Fault::None, 404);
        lua->Run("base = '" + server.Url("") + "'");
    }
    // The Lua state ends explicitly first, while the player and the server still exist.
    ~HttpBindingTest() override { lua.reset(); }

    bool FramesUntil(const std::string& expression) { return lua->FramesUntil(player, expression); }

    engine::Player player;
    test::HttpTestServer server;
    std::unique_ptr<test::LuaTestState> lua;
};

TEST_F(HttpBindingTest, GetDeliversTheResponseOnceEvenWhenTheScriptDropsTheRequest) {
    // The `do` block ends the life of the script's one variable for the request, and the full
    // collection follows while the answer may still be under way. The callback must run all the
    // same.
    lua->Run(R"(
        calls = 0
        do
          local request = HttpRequest.Request(base .. "/hello", "GET")
          request:AddCallback(function(r)
            calls = calls + 1
            got = {r.StatusCode, r.IsSuccess, r.Data, r.DataAsText, r.ReqState}
          end)
          request:Send()
        end
        collectgarbage("collect")
    )");
    ASSERT_TRUE(FramesUntil("calls > 0"));
    // Further frames give a wrongly repeated callback the chance to raise `calls` to 2.
    for (int i = 0; i < 5; ++i) {
        player.Frame(0.01f);
    }
    EXPECT_EQ(lua->Eval("calls"), "1");
    EXPECT_EQ(lua->Eval("table.concat({tostring(got[1]), tostring(got[2]), got[3], got[4], "
                        "tostring(got[5])}, ',')"),
              "200,true,hi there,hi there,3");
}

TEST_F(HttpBindingTest, PostSendsFieldsAndBinaryPartsAsMultipart) {
    // Inside the raw string, the backslash escapes are Lua's: the blob is the three bytes 0, 1 and
    // 2, and its leading zero would cut short anything that treated it as a C string.
    lua->Run(R"(
        local request = HttpRequest.New(base .. "/hello", "POST")
        request:AddField("user", "ana")
        request:AddBinaryData("blob", "\0\1\2", "b.bin", "application/x-test")
        request:AddCallback(function(r) status = r.StatusCode end)
        request:Send()
    )");
    ASSERT_TRUE(FramesUntil("status ~= nil"));
    auto requests = server.Requests("/hello");
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "POST");
    ASSERT_EQ(requests[0].parts.size(), 2u);
    bool sawBlob = false;
    // The order of the parts is left open, so each is recognized by its name.
    for (const auto& part : requests[0].parts) {
        if (part.name == "blob") {
            sawBlob = true;
            // The explicit length is needed; without it the std::string would end at the first
            // zero byte and be empty.
            EXPECT_EQ(part.content, std::string("\0\1\2", 3));
            EXPECT_EQ(part.fileName, "b.bin");
            EXPECT_EQ(part.contentType, "application/x-test");
        } else {
            EXPECT_EQ(part.name, "user");
            EXPECT_EQ(part.content, "ana");
        }
    }
    // Without this, two "user" parts would pass the loop.
    EXPECT_TRUE(sawBlob);
}

TEST_F(HttpBindingTest, FailuresArriveAsResponses) {
    // Two kinds of failure use the same callback: an HTTP error keeps its status and body, while a
    // failed connection reports status -1 and no data.
    lua->Run(R"(
        local notFound = HttpRequest.Request(base .. "/missing", "GET")
        notFound:AddCallback(function(r) missing = {r.StatusCode, r.IsSuccess, r.DataAsText} end)
        notFound:Send()
        -- a port nobody listens on: no response at all
        local refused = HttpRequest.Request("http://127.0.0.1:1/x", "GET")
        refused:AddCallback(function(r) failed = {r.StatusCode, r.Data == nil, r.ReqState} end)
        refused:Send()
    )");
    ASSERT_TRUE(FramesUntil("missing ~= nil and failed ~= nil"));
    EXPECT_EQ(lua->Eval("missing[1] .. ',' .. tostring(missing[2]) .. ',' .. missing[3]"),
              "404,false,gone");
    EXPECT_EQ(lua->Eval("failed[1] .. ',' .. tostring(failed[2])"), "-1,true");
    // Either of the two final states is accepted for a refused connection.
    EXPECT_EQ(lua->Eval("failed[3] == 4 or failed[3] == 6"), "true");
}

TEST_F(HttpBindingTest, AnUnknownMethodIsALuaError) {
    // Method names are case-sensitive, and a wrong one raises as soon as the request is created,
    // before anything is sent.
    EXPECT_NE(lua->ErrorOf("HttpRequest.Request(base .. '/hello', 'get')").find("unknown method"),
              std::string::npos);
}

TEST_F(HttpBindingTest, ScriptsSetTheExitCode) {
    lua->Run("Application.exitCode = 3");
    EXPECT_EQ(engine::Application::exitCode, 3);
    EXPECT_EQ(lua->Eval("Application.exitCode"), "3");
    // The exit code is a static shared by the whole process, so it is put back for the tests that
    // follow.
    engine::Application::exitCode = 0;
}

}  // namespace
}  // namespace orv
