#pragma once
// A packed game with sound files, the resource module driving the audio
// manager as the shell wires it, and a tap on the loopback mix. Frames are
// 0.1 s.
//
//   sound/bgm_a.wav, sound/bgm_b.wav   12 s mono sines (streamed)
//   sound/hit.wav                     0.5 s mono sine
//   sound/broken.wav                  not a sound file (a downloaded bundle)
//   Templates/Audio/SFX               the effect template (one emitter)

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "audio/AudioManager.h"
#include "engine/package/Package.h"
#include "tests/res/BundleTestFixture.h"
#include "tests/support/AudioTap.h"

namespace orv::test {

class AudioFixture : public BundleFixture {
protected:
    static constexpr float kDt = 0.1f;
    static constexpr long long kFrameSamples = 4800;
    static constexpr const char* kBgmA = "sound/bgm_a.wav";
    static constexpr const char* kBgmB = "sound/bgm_b.wav";
    static constexpr const char* kHit = "sound/hit.wav";
    // Templates/Audio/SFX.prefab shares the bundle of its folder, where the
    // asset path "Templates/Audio/SFX" finds it.
    static constexpr const char* kConfig = R"({"ab_dirs": ["Templates"]})";

    void SetUp() override {
        TempDir scratch;
        _src.Write("package.json", R"({"identifier": "com.orv.audio", "version": "1.0.0"})");
        _src.Write("config.json", kConfig);
        // The effect template: its emitter settings go to every slot.
        _src.Write("HotRes/Templates/Audio/SFX.prefab",
                   R"({"name": "SFX", "components": [{"type": "AudioSource", "fields":
                       {"minDistance": 2, "maxDistance": 40, "volume": 0.5}}]})");
        _src.Write("HotRes/sound/bgm_a.wav", SineWav(scratch, 12.0f, 330.0f, 16000));
        _src.Write("HotRes/sound/bgm_b.wav", SineWav(scratch, 12.0f, 440.0f, 16000));
        _src.Write("HotRes/sound/hit.wav", SineWav(scratch, 0.5f, 880.0f, 48000));
        // The packer refuses a damaged sound; one can still arrive in a
        // downloaded bundle, which takes the packed one's place.
        _src.Write("HotRes/sound/broken.wav", SineWav(scratch, 0.1f, 440.0f, 16000));
        ASSERT_NO_FATAL_FAILURE(PackAndBoot(_src, PackOptions{}, kConfig));
        engine::BundleWriter damaged;
        damaged.Add(ResModule::GetResName("sound/broken.wav"), "AudioClip",
                    std::string("RIFF....WAVEnot really"));
        const engine::Bytes bundle = damaged.Build();
        WriteDataRes(ResModule::GetABUrl("sound/broken.wav", false),
                     std::string(bundle.begin(), bundle.end()));
        ResModule::SetAudioHooks(
            [] {
                if (AudioManager* manager = AudioManager::Existing()) {
                    manager->Update();
                }
            },
            [] { AudioManager::Reset(); });
        Audio().LoadSFXObj();
    }
    void TearDown() override {
        AudioManager::Reset();
        ResModule::SetAudioHooks(nullptr, nullptr);
        engine::Package::ClearCache();
    }

    static AudioManager& Audio() { return *AudioManager::Instance(); }
    void Frames(int count) {
        for (int i = 0; i < count; ++i) {
            _player.Frame(kDt);
        }
    }
    double FrameRms() const { return _tap.LastRms(kFrameSamples); }
    engine::AudioSource& Music(int slot) { return *Audio().BGMSlot(slot)->Au; }
    engine::AudioSource& CurrentMusic() { return Music(Audio().BGMIndex()); }

    // Plays a clip made in memory as an effect; the ticket.
    int PlayEffect(const std::shared_ptr<engine::AudioClip>& clip, int priority = 0,
                   bool loop = false) {
        auto info = Audio().GetEmptyAudioInfo();
        info->Clip = clip.get();
        info->Priority = priority;
        info->Loop = loop;
        return Audio().PlaySFX(info);
    }

    TempDir _src;
    AudioTap _tap;
};

}  // namespace orv::test
