// AudioManager::Update with all twenty effect slots busy (looping effects,
// one following a moving object, music playing), beside the least a frame
// needs: a plain loop asking the same twenty sources whether they play.

#include <benchmark/benchmark.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "audio/AudioManager.h"
#include "engine/audio/AudioSource.h"
#include "engine/scene/Player.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"

namespace {

using namespace orv;

// One second of mono sound at 200 + index Hz, so index 0 gives 200 Hz and index 19 gives 219 Hz. A
// whole number of cycles fits the clip, so it loops without a jump. At amplitude 0.05, twenty
// tones add up to at most about 1.0 before any gain.
std::shared_ptr<engine::AudioClip> Tone(int index) {
    std::vector<float> samples(48000);
    for (std::size_t i = 0; i < samples.size(); ++i) {
        samples[i] = 0.05f * std::sin(2.0f * std::numbers::pi_v<float> * (200.0f + index) *
                                      static_cast<float>(i) / 48000.0f);
    }
    return engine::AudioClip::Create("tone", std::move(samples), 1, 48000);
}

// Fills the effect slots for as long as it lives. The clips vector owns the sounds, while each
// info gets just a raw pointer, so the clips have to outlive the playing.
struct Busy {
    engine::Player player;
    std::vector<std::shared_ptr<engine::AudioClip>> clips;
    engine::Transform* mover = nullptr;

    Busy() {
        AudioManager& audio = *AudioManager::Instance();
        audio.LoadSFXObj();
        mover = engine::SceneObject::Create("Mover")->GetTransform();
        for (int i = 0; i < AudioManager::kSfxCount; ++i) {
            clips.push_back(Tone(i));
            auto info = audio.GetEmptyAudioInfo();
            info->Clip = clips.back().get();
            // Without looping, a one-second clip could end during the run and free its slot.
            info->Loop = true;
            if (i == 0) {
                info->PlayObj = mover;
            }
            audio.PlaySFX(info);
        }
    }
    // Runs before the members are destroyed, so the manager is reset while the clips and the
    // player still exist.
    ~Busy() { AudioManager::Reset(); }
};

// The sources are looked up before the timed loop, which leaves just the isPlaying calls to
// measure.
void PlainIsPlayingLoop(benchmark::State& state) {
    Busy busy;
    std::vector<engine::AudioSource*> sources;
    for (int i = 0; i < AudioManager::kSfxCount; ++i) {
        sources.push_back(AudioManager::Instance()->SFXSlot(i)->Au.Get());
    }
    for (auto _ : state) {
        int playing = 0;
        for (auto* source : sources) {
            playing += source->isPlaying() ? 1 : 0;
        }
        benchmark::DoNotOptimize(playing);
    }
}
BENCHMARK(PlainIsPlayingLoop);

void AudioManagerUpdate20Slots(benchmark::State& state) {
    Busy busy;
    AudioManager& audio = *AudioManager::Instance();
    float x = 0.0f;
    for (auto _ : state) {
        // Moves the followed object on each pass, so its position keeps changing. The cost of
        // SetPosition is part of the measured time.
        busy.mover->SetPosition({x, 0.0f, 0.0f});
        x += 0.01f;
        audio.Update();
    }
    // Checked after the loop to keep it out of the timing; a run with an idle slot is reported as
    // an error, not as a fast result.
    if (audio.PlaySFXCount() != AudioManager::kSfxCount) {
        state.SkipWithError("not every slot was busy");
    }
}
BENCHMARK(AudioManagerUpdate20Slots);

}  // namespace

BENCHMARK_MAIN();
