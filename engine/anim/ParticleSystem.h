#pragma once
// A particle system's playback state: how long one cycle lasts, whether it
// loops, how fast it runs and whether it plays. No particles are simulated:
// the playback time advances with the scaled frame time times the
// simulation speed, and a non-looping system stops at the end of its
// duration. Main thread only.

#include "engine/scene/Behaviour.h"

namespace orv::engine {

class ParticleSystem : public Behaviour {
    ORV_TYPE(ParticleSystem, Behaviour)
public:
    // Seconds of one cycle.
    float duration = 5.0f;
    bool loop = true;
    float simulationSpeed = 1.0f;
    // Starts playing when first activated.
    bool playOnAwake = true;

    // Plays from where it was (from the start when it was stopped).
    void Play();
    // Keeps the playback time.
    void Pause();
    // Back to the start; not playing.
    void Stop();

    bool isPlaying() const { return _state == State::Playing; }
    bool isPaused() const { return _state == State::Paused; }
    bool isStopped() const { return _state == State::Stopped; }
    // Seconds into the current cycle.
    float time() const { return _time; }
    // Live particles: none, as nothing is simulated.
    int particleCount() const { return 0; }

protected:
    void Start() override;
    void Update() override;

private:
    enum class State { Stopped, Playing, Paused };
    State _state = State::Stopped;
    float _time = 0.0f;
};

}  // namespace orv::engine
