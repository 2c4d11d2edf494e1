// Scripts drive the audio manager and audio sources through the bindings.

#include <gtest/gtest.h>

#include "audio/AudioManager.h"
#include "engine/audio/AudioSource.h"
#include "engine/scene/Player.h"
#include "engine/scene/SceneObject.h"
#include "scripting/bindings/Bindings.h"
#include "tests/scripting/LuaTestState.h"
#include "tests/support/AudioTap.h"

namespace orv {
namespace {

// Plays sounds from a Lua script and checks them both through script properties and in the sound
// that comes out. The script fills a clip slot from the AudioManager and gets a ticket for it, and
// a later stop must present that same ticket. Frames run in between, since playback and stopping
// are checked after time has passed. The speaker source is driven directly, without tickets.
TEST(AudioBindingTest, ScriptsPlayEffectsByTicketAndSourcesDirectly) {
    engine::Player player;
    test::AudioTap tap;
    auto clip = test::SineClip("beep", 1.0f);
    auto* speaker = engine::SceneObject::Create("Speaker")->AddComponent<engine::AudioSource>();
    speaker->SetClip(clip.get());
    test::LuaTestState lua;
    RegisterBindings(lua.state.Bindings());
    lua.Run(R"(
        local audio = AudioManager.Instance
        audio:LoadSFXObj()
        speaker = SceneObject.Find("Speaker"):GetComponent(AudioSource)
        local ci = audio:GetEmptyAudioInfo()
        ci.Clip = speaker.clip
        ci.Position = { x = 2, y = 0, z = 0 }
        ci.Priority = AudioPriority.BATTLE_LAUNCH
        slot = ci
        ticket = audio:PlaySFX(ci)
        again = audio:PlaySFX(audio:GetEmptyAudioInfo())
        fresh = ClipInfo.New()
    )");
    EXPECT_EQ(lua.Eval("ticket"), "1");
    // This second slot was given no clip, so nothing plays and -1 comes back in place of a ticket.
    EXPECT_EQ(lua.Eval("again"), "-1");
    EXPECT_EQ(lua.Eval("slot.PanLevel == 1 and slot.Au.isPlaying and slot.Au.spatialBlend == 1"),
              "true");
    EXPECT_EQ(lua.Eval("fresh.index == -1 and fresh.Volume == 1 and fresh.DelaySecond == nil and "
                       "fresh.Path == nil"),
              "true");
    EXPECT_EQ(lua.Eval("AudioManager.Instance == AudioManager.Instance"), "true");
    player.Frame(0.1f);
    EXPECT_GT(tap.LastRms(4800), 0.1);
    // Ticket - 1 is 0, which does not match the slot's current ticket 1, so the first stop is
    // ignored and the effect plays on. The second stop matches.
    lua.Run(R"(
        AudioManager.Instance:StopSFX(slot, ticket - 1, false)
        stale = slot.Au.isPlaying
        AudioManager.Instance:StopSFX(slot, ticket, false)
        speaker.volume = 0.5
        speaker.loop = true
        speaker:Play()
    )");
    EXPECT_EQ(lua.Eval("stale"), "true");
    player.Frame(0.1f);
    EXPECT_EQ(lua.Eval("slot.Au.isPlaying"), "false");
    // One frame of 0.1 seconds has passed since Play.
    EXPECT_EQ(lua.Eval("speaker.isPlaying and math.abs(speaker.time - 0.1) < 0.01"), "true");
    EXPECT_EQ(lua.Eval("AudioManager.Instance.ChangeState == BGMChangeState.NONE"), "true");
    // Volume is limited to 1, so the 2 reads back as 1.
    lua.Run("AudioManager.Instance.MusicVolume = 2");
    EXPECT_EQ(lua.Eval("AudioManager.Instance.MusicVolume"), "1");
    // The manager is a shared instance and would otherwise carry its state into the next test.
    AudioManager::Reset();
}

}  // namespace
}  // namespace orv
