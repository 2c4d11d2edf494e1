#pragma once
// A fresh data directory for each logging test and a stand-in for the Lua host's reporter hooks.
// Everything the facade keeps class-wide is put back when the fixture goes.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "core/app/ScriptHost.h"
#include "core/log/OrvLog.h"
#include "core/log/OrvReporter.h"
#include "engine/Application.h"
#include "engine/Console.h"
#include "engine/MainThread.h"
#include "tests/support/ConsoleCapture.h"
#include "tests/support/TempDir.h"

namespace orv::test {

inline std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// A script host with a live state that records what the reporter asks of
// the scripts.
class FakeScriptHost : public IScriptHost {
public:
    struct Call {
        std::string name;
        std::vector<std::string> args;
        std::thread::id thread;
    };

    // Called from inside a hook call, to play a hook that fails itself.
    std::function<void()> duringCall;
    bool hasState = true;

    FakeScriptHost() { ScriptHost::Set(this); }
    ~FakeScriptHost() override { ScriptHost::Clear(this); }

    bool HasLiveState() const override { return hasState; }
    void RunChunk(const std::string&, const std::string&) override {}
    void CallGlobal(const std::string& name, const std::vector<std::string>& args) override {
        {
            std::lock_guard lock(_mutex);
            _calls.push_back({name, args, std::this_thread::get_id()});
        }
        if (duringCall) {
            duringCall();
        }
    }
    std::string Traceback() override { return "stack traceback:\n\t[C]: in ?"; }

    std::vector<Call> Calls() const {
        std::lock_guard lock(_mutex);
        return _calls;
    }

private:
    mutable std::mutex _mutex;
    std::vector<Call> _calls;
};

class LogTest : public ::testing::Test {
protected:
    LogTest() {
        _savedDataPath = engine::Application::persistentDataPath;
        engine::Application::persistentDataPath = dir.Str();
        engine::MainThread::MarkCurrent();
        OrvLog::DropLogFile();
    }
    ~LogTest() override {
        OrvLog::SetIsLogFile(false);
        OrvLog::DropLogFile();
        engine::MainThread::Clear();
        engine::Application::persistentDataPath = _savedDataPath;
    }

    std::filesystem::path LogDir() const { return dir.Path() / "Logs"; }

    TempDir dir;

private:
    std::string _savedDataPath;
};

}  // namespace orv::test
