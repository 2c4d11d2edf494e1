#pragma once
// One audio request and the state of the slot that plays it: the audio
// manager's music and effect slots are ClipInfos, and scripts and the clip
// controllers fill the one GetEmptyAudioInfo hands them. `refTimes` counts
// the slot's plays: the count at a play is that play's ticket. Shared
// between the manager and the scripts that hold it. Main thread only.

#include <optional>
#include <string>

#include "engine/Object.h"
#include "engine/assets/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/math/Vector3.h"
#include "engine/scene/Transform.h"

namespace orv {

class ClipInfo {
public:
    ClipInfo() = default;
    ClipInfo(int index, engine::AudioSource* au) : index(index), Au(au) {}

    // Resets the request (Loop, Path, IgnoreSysVolume, Position, IsPause,
    // Clip, Priority, Volume, Pitch, PanLevel, DelaySecond, Type, PlayObj);
    // keeps index, Au and refTimes.
    void Clear();

    int index = -1;
    engine::Ref<engine::AudioSource> Au;
    engine::Ref<engine::AudioClip> Clip;
    int Priority = 0;
    float Volume = 1.0f;
    float Pitch = 1.0f;
    // The spatial blend: 0 plain stereo, 1 fully placed in 3D.
    float PanLevel = 1.0f;
    bool Loop = false;
    std::optional<float> DelaySecond;
    int Type = 0;
    engine::Ref<engine::Transform> PlayObj;
    std::optional<engine::Vector3> Position;
    // Set by scripts: a paused slot counts as busy and keeps its ramps.
    bool IsPause = false;
    // Null (nullopt) or the clip's resource path.
    std::optional<std::string> Path;
    bool IgnoreSysVolume = false;
    int refTimes = 0;

    bool HasPath() const { return Path && !Path->empty(); }
};

}  // namespace orv
