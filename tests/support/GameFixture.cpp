/*
 * Prepares the engine's process-wide state for one test, then drives a player over it frame by
 * frame. The constructor points the application paths at two temporary directories and resets
 * flags, clock and input before it creates the player. Since that state is static, two fixtures
 * alive at once would overwrite each other's.
 */
#include "tests/support/GameFixture.h"

#include "apps/orv/app/FirstScene.h"
#include "apps/orv/pack/Pack.h"
#include "core/shell/OrvApp.h"
#include "engine/Input.h"
#include "engine/MainThread.h"
#include "engine/Time.h"
#include "tests/support/PollUntil.h"

namespace orv::test {

using engine::Application;

GameFixture::GameFixture(engine::RuntimePlatform platform) {
    Application::platform = platform;
    Application::dataPath = _package.Str();
    // For a package at /tmp/p this gives /tmp/p!/assets on Android and /tmp/p/assets elsewhere.
    Application::streamingAssetsPath = platform == engine::RuntimePlatform::Android
                                           ? _package.Str() + "!/assets"
                                           : _package.Str() + "/assets";
    Application::persistentDataPath = _data.Str();
    Application::isQuitting = false;
    Application::quitRequested = false;
    OrvApp::NeedRestart = false;
    OrvApp::ClickParticle = nullptr;
    engine::Time::Reset();
    engine::Input::Reset();
    engine::MainThread::MarkCurrent();
    _player = std::make_unique<engine::Player>();
}

GameFixture::~GameFixture() {
    // The player goes first, while the main-thread mark and the input state it ran with still
    // stand.
    _player.reset();
    engine::MainThread::Clear();
    engine::Input::Reset();
}

// Writes into the directory that dataPath already names, so no path changes afterwards.
bool GameFixture::PackFrom(const TempDir& source, std::string& error) {
    PackOptions options;
    options.format = PackageFormat::Directory;
    PackSummary summary;
    return Pack(source.Str(), _package.Str(), options, summary, error);
}

void GameFixture::Boot() {
    FirstScene::Build();
}

void GameFixture::Frame(float dt) {
    _player->Frame(dt);
}

void GameFixture::Frames(int count, float dt) {
    for (int i = 0; i < count; ++i) {
        _player->Frame(dt);
    }
}

::testing::AssertionResult GameFixture::FrameUntil(const std::function<bool()>& condition,
                                                   std::string_view awaited,
                                                   std::chrono::milliseconds timeout, float dt) {
    return PollUntil([&] { _player->Frame(dt); }, condition, timeout, awaited);
}

}  // namespace orv::test
