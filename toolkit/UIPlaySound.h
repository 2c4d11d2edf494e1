#pragma once
// Plays a UI sound when its trigger happens on its object (a button's click,
// say). The toolkit plays nothing itself: whoever owns the audio installs
// the hook (the application routes it to the audio manager's UI effects);
// without a hook the sound is skipped.

#include <functional>

#include "engine/assets/AudioClip.h"
#include "engine/scene/Behaviour.h"

namespace orv::toolkit {

class UIPlaySound : public engine::Behaviour {
    ORV_TYPE(UIPlaySound, engine::Behaviour)
public:
    enum class Trigger { OnClick = 0, OnPress = 2, OnRelease = 3, OnEnable = 5, OnDisable = 6 };
    using Hook = std::function<void(engine::AudioClip* clip, float volume, float pitch)>;

    engine::Ref<engine::AudioClip> audioClip;
    Trigger trigger = Trigger::OnClick;
    float volume = 1.0f;
    float pitch = 1.0f;

    // Plays when `happened` is this sound's trigger.
    void Play(Trigger happened);

    static void SetHook(Hook hook);
    static bool HasHook();

protected:
    void OnEnable() override { Play(Trigger::OnEnable); }
    void OnDisable() override { Play(Trigger::OnDisable); }
};

}  // namespace orv::toolkit
