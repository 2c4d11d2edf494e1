#pragma once
// A real Lua state for tests, collecting every script error it reports.

#include <chrono>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/scene/Player.h"
#include "scripting/bind/LuaState.h"
#include "tests/support/PollUntil.h"

namespace orv::test {

class LuaTestState {
public:
    LuaTestState() {
        state.SetErrorSink([this](const bind::ScriptError& e) { errors.push_back(e); });
    }

    // Runs a chunk and expects it to succeed.
    void Run(const std::string& chunk) {
        std::size_t before = errors.size();
        EXPECT_TRUE(state.DoString(chunk, "=test")) << chunk;
        for (std::size_t i = before; i < errors.size(); ++i) {
            ADD_FAILURE() << "script error: " << errors[i].message;
        }
    }
    // The message of the error a chunk raises ("" when it raises none).
    std::string ErrorOf(const std::string& chunk) {
        std::size_t before = errors.size();
        state.DoString(chunk, "=test");
        return errors.size() > before ? errors.back().message : std::string();
    }
    // Steps the player until the expression is true, within a wall-clock
    // bound (work on other threads, such as transfers, decides it).
    ::testing::AssertionResult FramesUntil(engine::Player& player, const std::string& expression,
                                           float dt = 0.01f) {
        auto holds = [&] { return Eval(expression) == "true"; };
        if (holds()) {
            return ::testing::AssertionSuccess();
        }
        return PollUntil([&] { player.Frame(dt); }, holds, std::chrono::seconds(10), expression);
    }
    // Evaluates an expression to a string.
    std::string Eval(const std::string& expression) {
        Run("__result = tostring(" + expression + ")");
        lua_State* L = state.L();
        lua_getglobal(L, "__result");
        std::string out = lua_tostring(L, -1) ? lua_tostring(L, -1) : "";
        lua_pop(L, 1);
        return out;
    }

    bind::LuaState state;
    std::vector<bind::ScriptError> errors;
};

}  // namespace orv::test
