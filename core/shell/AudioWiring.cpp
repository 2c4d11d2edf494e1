#include "core/shell/AudioWiring.h"

#include "audio/AudioManager.h"
#include "core/app/Managers.h"
#include "res/ResModule.h"
#include "toolkit/UIPlaySound.h"

namespace orv {

void WireAudio() {
    Managers::Register(ManagerSlot::Audio, &AudioManager::RunSlot());
    ResModule::SetAudioHooks(
        [] {
            if (AudioManager* manager = AudioManager::Existing()) {
                manager->Update();
            }
        },
        [] { AudioManager::Reset(); });
    // The toolkit passes a volume and a pitch too; UI effects play at 1.
    toolkit::UIPlaySound::SetHook(
        [](engine::AudioClip* clip, float, float) { AudioManager::Instance()->PlayUISFX(clip); });
}

void UnwireAudio() {
    Managers::Unregister(ManagerSlot::Audio, &AudioManager::RunSlot());
    ResModule::SetAudioHooks(nullptr, nullptr);
    toolkit::UIPlaySound::SetHook(nullptr);
    // The application is going away: so is the manager of its sounds.
    AudioManager::Reset();
}

}  // namespace orv
