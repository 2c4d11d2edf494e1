/*
 * Describes to Lua the record that carries one audio request and the state of its playing slot.
 * Scripts create one with New, fill in its properties and hold it by shared pointer, so C++ and
 * Lua can refer to the same record. Object references are unwrapped on reading, and the optional
 * fields use nil for a value that was not given.
 */
#include <memory>
#include <optional>
#include <string>

#include "scripting/bind/EngineValues.h"
#include "scripting/bindings/Bindings.h"
#include "scripting/bindings/ClipInfoShared.h"

namespace orv {

void BindClipInfo(bind::Registry& registry) {
    using engine::AudioClip;
    using engine::AudioSource;
    using engine::Transform;
    using engine::Vector3;
    // Nil and zero mean different things here: a Position of (0, 0, 0) is a real place, while nil
    // gives no place at all. Priority runs against intuition, as a sound with 10 is evicted before
    // one with 5. Because refTimes survives Clear, a ticket noted earlier can still be compared
    // with the slot's count after a reset.
    registry.Shared<ClipInfo>("One audio request and the state of the slot that plays it.")
        .Static(
            "New", [] { return std::make_shared<ClipInfo>(); }, "A new request (index -1).")
        .Property("index", &ClipInfo::index, "The slot number; -1 for a request of one's own.")
        .Property(
            "Au", [](const ClipInfo& c) { return c.Au.Get(); },
            [](ClipInfo& c, AudioSource* au) { c.Au = au; }, "The slot's audio source.")
        .Property(
            "Clip", [](const ClipInfo& c) { return c.Clip.Get(); },
            [](ClipInfo& c, AudioClip* clip) { c.Clip = clip; }, "The clip, or nil.")
        .Property("Priority", &ClipInfo::Priority, "Larger values are evicted first.")
        .Property("Volume", &ClipInfo::Volume, "The request's own volume factor.")
        .Property("Pitch", &ClipInfo::Pitch, "The pitch.")
        .Property("PanLevel", &ClipInfo::PanLevel, "Spatial blend: 0 plain stereo, 1 placed in 3D.")
        .Property("Loop", &ClipInfo::Loop, "Whether it loops.")
        .Property("DelaySecond", &ClipInfo::DelaySecond,
                  "Seconds to wait before it plays, or nil to play at once.")
        .Property("Type", &ClipInfo::Type, "A SoundType value.")
        .Property(
            "PlayObj", [](const ClipInfo& c) { return c.PlayObj.Get(); },
            [](ClipInfo& c, Transform* t) { c.PlayObj = t; },
            "A transform the sound follows, or nil.")
        .Property("Position", &ClipInfo::Position, "A world position to play at, or nil.")
        .Property("IsPause", &ClipInfo::IsPause, "A paused slot counts as busy.")
        .Property("Path", &ClipInfo::Path, "The clip's resource path, or nil.")
        .Property("IgnoreSysVolume", &ClipInfo::IgnoreSysVolume,
                  "Whether the system effect volume is left out.")
        .Property("refTimes", &ClipInfo::refTimes, "The slot's play count: the current ticket.")
        .Method("Clear", &ClipInfo::Clear, "Resets the request; keeps index, Au and refTimes.");
}

}  // namespace orv
