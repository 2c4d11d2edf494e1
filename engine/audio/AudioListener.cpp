/*
 * Keeps a list of the existing listeners and copies the pose of the first usable one to OpenAL.
 * Constructors append and the destructor erases, so "first" means the earliest constructed.
 */
#include "engine/audio/AudioListener.h"

#include <AL/al.h>

#include <algorithm>
#include <vector>

#include "engine/scene/Transform.h"

namespace orv::engine {

namespace {

std::vector<AudioListener*>& Live() {
    static std::vector<AudioListener*> live;
    return live;
}

}  // namespace

AudioListener::AudioListener() {
    Live().push_back(this);
}

// A copy is a separate object and needs its own entry in the list.
AudioListener::AudioListener(const AudioListener& other) : Behaviour(other) {
    Live().push_back(this);
}

AudioListener::~AudioListener() {
    std::erase(Live(), this);
}

void AudioListener::ApplyActive() {
    Vector3 position;
    Vector3 forward = Vector3::forward;
    Vector3 up = Vector3::up;
    for (AudioListener* listener : Live()) {
        Transform* transform = listener->GetTransform();
        if (listener->IsActiveAndEnabled() && transform) {
            position = transform->Position();
            forward = transform->Forward();
            up = transform->Up();
            break;
        }
    }
    // OpenAL is right-handed: z points the other way.
    alListener3f(AL_POSITION, position.x, position.y, -position.z);
    // OpenAL reads six floats, the forward vector and then up; a forward of (0, 0, 1) goes in as
    // (0, 0, -1).
    const ALfloat orientation[] = {forward.x, forward.y, -forward.z, up.x, up.y, -up.z};
    alListenerfv(AL_ORIENTATION, orientation);
}

}  // namespace orv::engine
