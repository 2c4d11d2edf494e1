#include "engine/anim/ParticleSystem.h"

#include <cmath>

#include "engine/Time.h"

namespace orv::engine {

void ParticleSystem::Play() {
    _state = State::Playing;
}

void ParticleSystem::Pause() {
    if (_state == State::Playing) {
        _state = State::Paused;
    }
}

void ParticleSystem::Stop() {
    _state = State::Stopped;
    _time = 0.0f;
}

void ParticleSystem::Start() {
    if (playOnAwake && _state == State::Stopped) {
        Play();
    }
}

void ParticleSystem::Update() {
    if (_state != State::Playing) {
        return;
    }
    _time += Time::deltaTime * simulationSpeed;
    if (_time < duration) {
        return;
    }
    if (loop && duration > 0.0f) {
        _time = std::fmod(_time, duration);
    } else {
        Stop();
    }
}

}  // namespace orv::engine
