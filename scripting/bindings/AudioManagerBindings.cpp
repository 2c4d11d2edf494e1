/*
 * Exposes the game's single sound manager, reached through Instance. An effect takes three steps:
 * GetEmptyAudioInfo hands out a cleared slot, the script fills it, and PlaySFX plays it and
 * returns a ticket. Slot and ticket together identify one play, which is why the first form of
 * StopSFX takes both. Music runs through two slots instead, and ChangeState and BGMIndex show how
 * far a change between them has come.
 */
#include <memory>
#include <string>

#include "audio/AudioManager.h"
#include "scripting/bindings/Bindings.h"
#include "scripting/bindings/ClipInfoShared.h"

// This gives Shared<AudioManager> its script name. It has to stand before the first use of that
// type with the registry, because a template may not be specialised after it has been
// instantiated.
template <>
struct orv::bind::SharedClass<orv::AudioManager> {
    static constexpr const char* Name = "AudioManager";
};

namespace orv {

void BindAudioManager(bind::Registry& registry) {
    using M = AudioManager;
    using Info = std::shared_ptr<ClipInfo>;
    // Scripts must test the result of GetEmptyAudioInfo before filling it, since it is nil while
    // sound is off, and a ticket of -1 means there is no play to stop. The switches and volumes
    // are written through setters, so an assignment can act at once: setting MusicOn plays or
    // stops the music.
    registry.Shared<M>("The game's music and sound effects (AudioManager.Instance).")
        .StaticReadOnly("Instance", &M::SharedInstance, "The manager, made on first use.")
        .Static("Reset", &M::Reset, "Stops everything and forgets the manager.")
        .Method("LoadSFXObj", &M::LoadSFXObj, "Builds the twenty effect slots.")
        .Method("LoadSFXInEdit", &M::LoadSFXInEdit, "Does nothing.")
        .Method("Update", &M::Update, "The per-frame work (the framework calls it).")
        .Property("MusicOn", &M::MusicOn, &M::SetMusicOn,
                  "The user's music switch; switching plays or stops the music.")
        .Property("MusicVolume", &M::MusicVolume, &M::SetMusicVolume,
                  "The user's music volume, 0..1.")
        .Property("SoundOn", &M::SoundOn, &M::SetSoundOn, "The user's effects switch.")
        .Property("SoundVolume", &M::SoundVolume, &M::SetSoundVolume,
                  "The user's effect volume, 0..1.")
        .Method("PlayBGM", &M::PlayBGM,
                "Plays music (path, loop, force, volume0); an empty path fades it out.")
        .Method("SetBGMVolume", &M::SetBGMVolume, "The current music's own volume factor.")
        .Method("SetSystemVolume", &M::SetSystemVolume,
                "Glides the system music and effect volumes to new values over 1 s.")
        .Method("GetEmptyAudioInfo", &M::GetEmptyAudioInfo,
                "The cleared slot for the next effect, or nil when sound is off.")
        .Method("PlaySFX", &M::PlaySFX, "Plays a filled slot; the ticket, or -1 if nothing played.")
        .Method(
            "StopSFX",
            [](M& m, const Info& ci, int refTime, bool fadeOut) {
                // StopSFX is overloaded, so a bare member pointer would be ambiguous and each form
                // gets a lambda. Scripts tell them apart by arguments: StopSFX(ci, 7, true) ends
                // the play with ticket 7, while StopSFX(3, true) ends whatever slot 3 plays.
                m.StopSFX(ci, refTime, fadeOut);
            },
            "Stops the play of that slot and ticket (ci, refTime, fadeOut).")
        .Method(
            "StopSFX", [](M& m, int index, bool fadeOut) { m.StopSFX(index, fadeOut); },
            "Stops an effect slot by number (index, fadeOut).")
        .Method("PlayUISFX", &M::PlayUISFX,
                "Plays a user-interface sound; its audio source, or nil.")
        .Method("UpdateAudioPitch", &M::UpdateAudioPitch,
                "Sets the busy effects' pitch to their own times the time scale.")
        .Method("setBattleAudioSpeed", &M::setBattleAudioSpeed,
                "The battle speed that multiplies the busy effects' pitch.")
        .ReadOnly(
            "ChangeState", [](const M& m) { return static_cast<int>(m.ChangeState()); },
            "The music transition state (a BGMChangeState value).")
        .ReadOnly("PlaySFXCount", &M::PlaySFXCount, "Effects playing or paused at the last update.")
        .ReadOnly("BGMIndex", &M::BGMIndex, "The current music slot, 0 or 1.")
        .Method("SFXSlot", &M::SFXSlot, "An effect slot by number (0..19), or nil.")
        .Method(
            "BGMSlot", [](const M& m, int i) { return m.BGMSlot(i); },
            "A music slot by number (0 or 1).");
}

}  // namespace orv
