/*
 * Hands the clip, volume and pitch to one hook shared by all sounds, provided the trigger matches
 * and a clip is set.
 */
#include "toolkit/UIPlaySound.h"

namespace orv::toolkit {
namespace {
UIPlaySound::Hook& TheHook() {
    static UIPlaySound::Hook hook;
    return hook;
}
}  // namespace

void UIPlaySound::Play(Trigger happened) {
    if (happened != trigger || !audioClip || !TheHook()) {
        return;
    }
    TheHook()(audioClip.Get(), volume, pitch);
}

void UIPlaySound::SetHook(Hook hook) {
    TheHook() = std::move(hook);
}

bool UIPlaySound::HasHook() {
    return static_cast<bool>(TheHook());
}

}  // namespace orv::toolkit
