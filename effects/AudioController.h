#pragma once
// The sounds of an effect object: a list of sounds, each with its own
// delay (scaled by the effect's speed), played through the audio manager
// whenever the effect is (re)started and stopped when it stops. A pair
// whose sound has ended (or could not start) is back in STOP. Main thread
// only.

#include <memory>
#include <vector>

#include "audio/ClipInfo.h"
#include "effects/PlayState.h"
#include "engine/assets/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/scene/Behaviour.h"

namespace orv {

class AudioController : public engine::Behaviour {
    ORV_TYPE(AudioController, engine::Behaviour)
public:
    // One sound; a plain record held by std::shared_ptr.
    struct AudioPair {
        engine::Ref<engine::AudioClip> source;
        bool loop = false;
        // Seconds after Restart.
        float delayTime = 0.0f;
        std::shared_ptr<ClipInfo> ci;
        int refTimes = 0;
        // Carried; not read.
        engine::Ref<engine::AudioSource> audioSource;
        float volume = 1.0f;
        float delayTimer = -1.0f;
        PlayState playState = PlayState::STOP;
    };

    AudioController() = default;
    // A copy has copies of the pairs, none of them playing.
    AudioController(const AudioController& other);

    bool startOnEnable = false;
    std::vector<std::shared_ptr<AudioPair>> audioPairs;

    // Stops, then starts every sound now or after its delay.
    void Restart();
    // Stops every sound that waits or plays.
    void Stop();
    // New pitch for the sounds that play; the same speed again does nothing.
    void UpdateSpeed(float speed);
    float Speed() const { return mSpeed; }

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void Update() override;

private:
    // True when the sound started.
    bool StartSound(AudioPair& pair);

    float mSpeed = 1.0f;
};

}  // namespace orv
