#pragma once
// The user's audio settings in the preference store: read on first use,
// then cached; written only when a value changes. Main thread.

namespace orv {

class AudioSettings {
public:
    static constexpr const char* MusicOnKey = "Vorta.IsMusicOn";
    static constexpr const char* MusicVolumeKey = "Vorta.Music.Volume";
    static constexpr const char* SoundOnKey = "Vorta.IsSoundOn";
    static constexpr const char* SoundVolumeKey = "Vorta.Sound.Volume";

    bool MusicOn();
    // True when the stored value changed.
    bool SetMusicOn(bool on);
    float MusicVolume();
    bool SetMusicVolume(float volume);
    bool SoundOn();
    bool SetSoundOn(bool on);
    float SoundVolume();
    bool SetSoundVolume(float volume);

private:
    struct Flag {
        bool read = false;
        bool value = true;
    };
    struct Level {
        bool read = false;
        float value = 1.0f;
    };
    static bool Get(Flag& flag, const char* key);
    static bool Set(Flag& flag, const char* key, bool on);
    static float Get(Level& level, const char* key);
    static bool Set(Level& level, const char* key, float value);

    Flag _musicOn;
    Level _musicVolume;
    Flag _soundOn;
    Level _soundVolume;
};

}  // namespace orv
