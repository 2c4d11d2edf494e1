#pragma once
// What the connection tests share: a recorder of every handler call, a
// console recorder, and a frame stepper that polls within a bound.

#include <algorithm>
#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "engine/Console.h"
#include "engine/Format.h"
#include "net/SocketConnection.h"
#include "tests/support/PollUntil.h"

namespace orv::test {

struct ReceivedMessage {
    std::uint16_t MessageID;
    std::uint32_t SequenceIDf;
    std::uint32_t SequenceIDb;
    std::vector<std::uint8_t> Message;
};

// Every handler call, in order, as short texts; message bodies kept aside.
struct EventRecorder {
    std::vector<std::string> events;
    std::vector<ReceivedMessage> messages;

    void Attach(SocketConnection& connection) {
        connection.OnSocketConnected = [this](SocketConnection*) { events.push_back("Connected"); };
        connection.OnSendTimedout = [this](SocketConnection*) { events.push_back("SendTimedout"); };
        connection.OnConnectTimedout = [this](SocketConnection*) {
            events.push_back("ConnectTimedout");
        };
        connection.OnSocketDisconnected = [this](SocketConnection*) {
            events.push_back("Disconnected");
        };
        connection.OnSocketError = [this](SocketConnection*, const std::string& text) {
            events.push_back("Error " + text);
        };
        connection.OnSocketMessage = [this](SocketConnection*, std::uint16_t id, std::uint32_t f,
                                            std::uint32_t b, const std::vector<std::uint8_t>& m) {
            events.push_back(Format("Message {0}", id));
            messages.push_back({id, f, b, m});
        };
    }

    int Count(const std::string& prefix) const {
        return static_cast<int>(std::count_if(events.begin(), events.end(),
                                              [&](auto& e) { return e.rfind(prefix, 0) == 0; }));
    }
    bool Has(const std::string& prefix) const { return Count(prefix) > 0; }
};

// Lines of the engine console while it lives.
class ConsoleRecorder {
public:
    ConsoleRecorder() {
        _handle = engine::Console::AddLogHandler(
            [this](const std::string& line, const std::string&, engine::LogType type) {
                std::lock_guard lock(_mutex);
                _lines.push_back({line, type});
            });
    }
    ~ConsoleRecorder() { engine::Console::RemoveLogHandler(_handle); }

    bool Has(const std::string& line, engine::LogType type) const {
        std::lock_guard lock(_mutex);
        return std::any_of(_lines.begin(), _lines.end(),
                           [&](auto& l) { return l.first == line && l.second == type; });
    }
    // The prefix is looked for after the facade's "HH:mm:ss.ffff: " time.
    bool HasPrefix(const std::string& prefix) const {
        std::lock_guard lock(_mutex);
        return std::any_of(_lines.begin(), _lines.end(), [&](auto& l) {
            const bool timed = l.first.size() > 15 && l.first.compare(13, 2, ": ") == 0;
            return l.first.compare(timed ? 15 : 0, prefix.size(), prefix) == 0;
        });
    }

private:
    mutable std::mutex _mutex;
    std::vector<std::pair<std::string, engine::LogType>> _lines;
    int _handle;
};

// Steps frames of 1/60 s game time, waiting a millisecond between them,
// until the condition holds or the bound passes.
class FrameStepper {
public:
    void Step(SocketConnection& connection) {
        _time += 1.0f / 60.0f;
        connection.ProcessEvents(_time);
    }

    ::testing::AssertionResult Until(SocketConnection& connection,
                                     const std::function<bool()>& condition,
                                     std::chrono::milliseconds bound = std::chrono::seconds(10)) {
        return PollUntil([&] { Step(connection); }, condition, bound);
    }

    float Time() const { return _time; }

private:
    float _time = 0.0f;
};

}  // namespace orv::test
