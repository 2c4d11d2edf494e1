#pragma once
// Where the game is heard from, usually on the camera's object: each frame
// the first enabled listener on an active object gives OpenAL its position
// and orientation. Without one the listener stays at the origin facing +z.
// Main thread only.

#include "engine/scene/Behaviour.h"

namespace orv::engine {

class AudioListener final : public Behaviour {
    ORV_TYPE(AudioListener, Behaviour)
public:
    AudioListener();
    AudioListener(const AudioListener& other);
    ~AudioListener() override;

    // The audio phase: places OpenAL's listener.
    static void ApplyActive();
};

}  // namespace orv::engine
