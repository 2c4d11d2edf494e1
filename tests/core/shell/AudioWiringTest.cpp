// The booted game drives the audio manager: its run loads the effect slots,
// the resource module's frame pass updates it, a restart resets it, and the
// toolkit's play-sound hook reaches PlayUISFX.

#include <gtest/gtest.h>

#include "audio/AudioManager.h"
#include "core/shell/OrvApp.h"
#include "engine/scene/SceneObject.h"
#include "tests/support/AudioTap.h"
#include "tests/support/GameFixture.h"
#include "toolkit/UIPlaySound.h"

namespace orv {
namespace {

TEST(AudioWiring, TheBootedGameRunsUpdatesAndResetsTheAudioManager) {
    test::GameFixture game;
    game.Boot();
    game.Frames(2);
    AudioManager* audio = AudioManager::Existing();
    ASSERT_NE(audio, nullptr);
    ASSERT_NE(audio->SFXSlot(19), nullptr);

    test::AudioTap tap;
    auto click = test::SineClip("click", 1.0f);
    auto* sound = engine::SceneObject::Create("Button")->AddComponent<toolkit::UIPlaySound>();
    sound->audioClip = click.get();
    sound->Play(toolkit::UIPlaySound::Trigger::OnClick);
    game.Frames(2, 0.1f);
    EXPECT_EQ(audio->PlaySFXCount(), 1);
    EXPECT_GT(tap.LastRms(4800), 0.1);

    engine::Ref<engine::SceneObject> holder = audio->Holder();
    OrvApp::NeedRestart = true;
    game.Frames(2, 0.1f);
    EXPECT_FALSE(holder);
    ASSERT_NE(AudioManager::Existing(), nullptr);
    EXPECT_NE(AudioManager::Existing()->SFXSlot(0), nullptr);
    EXPECT_LT(tap.LastRms(4800), 1e-4);
}

}  // namespace
}  // namespace orv
