#pragma once
// A player running the first scene on a temporary package and data
// directory, as `orv run` boots it. Tests step it frame by frame.

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "engine/Application.h"
#include "engine/scene/Player.h"
#include "tests/support/TempDir.h"

namespace orv::test {

class GameFixture {
public:
    // The package is an empty directory package until the test fills it.
    explicit GameFixture(engine::RuntimePlatform platform = engine::RuntimePlatform::Android);
    ~GameFixture();

    // Packs a source folder as this game's (directory) package; false and the
    // packer's reason in `error` when it refuses the source.
    bool PackFrom(const TempDir& source, std::string& error);
    // Builds the first scene; its start sequence runs at the next frame.
    void Boot();
    void Frame(float dt = 1.0f / 30.0f);
    void Frames(int count, float dt = 1.0f / 30.0f);
    // Steps frames until the condition holds, for at most `timeout` of real
    // time (loads, transfers and peers work on threads of their own). The
    // failure names what was awaited.
    ::testing::AssertionResult FrameUntil(
        const std::function<bool()>& condition, std::string_view awaited,
        std::chrono::milliseconds timeout = std::chrono::seconds(10), float dt = 1.0f / 30.0f);

    engine::Player& GetPlayer() { return *_player; }
    const TempDir& Package() const { return _package; }
    const TempDir& Data() const { return _data; }

private:
    TempDir _package;
    TempDir _data;
    std::unique_ptr<engine::Player> _player;
};

}  // namespace orv::test
