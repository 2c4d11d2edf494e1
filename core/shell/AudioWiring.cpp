#include "core/shell/AudioWiring.h"

#include "audio/AudioManager.h"
#include "core/app/Managers.h"
#include "res/ResModule.h"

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
}

void UnwireAudio() {
    Managers::Unregister(ManagerSlot::Audio, &AudioManager::RunSlot());
    ResModule::SetAudioHooks(nullptr, nullptr);
}

}  // namespace orv
