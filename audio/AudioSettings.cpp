/*
 * Keeps four user settings in memory in front of the preference store. The public methods pair a
 * cached field with its key and hand both to the Get and Set overloads for switches or levels. Set
 * goes through Get first, so a value is read before it can be overwritten.
 */
#include "audio/AudioSettings.h"

#include "engine/PreferenceStore.h"

namespace orv {

using engine::PreferenceStore;

bool AudioSettings::Get(Flag& flag, const char* key) {
    if (!flag.read) {
        // A missing key reads as 1, so a switch starts out on; a stored 0 or negative number means
        // off.
        flag.value = PreferenceStore::GetInt(key, 1) > 0;
        flag.read = true;
    }
    return flag.value;
}

bool AudioSettings::Set(Flag& flag, const char* key, bool on) {
    if (Get(flag, key) == on) {
        return false;
    }
    flag.value = on;
    PreferenceStore::SetInt(key, on ? 1 : 0);
    return true;
}

float AudioSettings::Get(Level& level, const char* key) {
    if (!level.read) {
        level.value = PreferenceStore::GetFloat(key, 1.0f);
        level.read = true;
    }
    return level.value;
}

bool AudioSettings::Set(Level& level, const char* key, float value) {
    // Compared exactly and stored as given; this class does no clamping.
    if (Get(level, key) == value) {
        return false;
    }
    level.value = value;
    PreferenceStore::SetFloat(key, value);
    return true;
}

bool AudioSettings::MusicOn() {
    return Get(_musicOn, MusicOnKey);
}
bool AudioSettings::SetMusicOn(bool on) {
    return Set(_musicOn, MusicOnKey, on);
}
float AudioSettings::MusicVolume() {
    return Get(_musicVolume, MusicVolumeKey);
}
bool AudioSettings::SetMusicVolume(float volume) {
    return Set(_musicVolume, MusicVolumeKey, volume);
}
bool AudioSettings::SoundOn() {
    return Get(_soundOn, SoundOnKey);
}
bool AudioSettings::SetSoundOn(bool on) {
    return Set(_soundOn, SoundOnKey, on);
}
float AudioSettings::SoundVolume() {
    return Get(_soundVolume, SoundVolumeKey);
}
bool AudioSettings::SetSoundVolume(float volume) {
    return Set(_soundVolume, SoundVolumeKey, volume);
}

}  // namespace orv
