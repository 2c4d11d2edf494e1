/*
 * Publishes the UI sound component to scripts. The enum takes its numbers from the C++ triggers,
 * and the trigger property is read and written as a plain int in that same numbering.
 */
#include "scripting/bindings/ToolkitBindings.h"
#include "toolkit/UIPlaySound.h"

namespace orv {

void BindUIPlaySound(bind::Registry& registry) {
    using toolkit::UIPlaySound;
    using Trigger = UIPlaySound::Trigger;
    registry.Enum("UIPlaySoundTrigger", "When a UI sound plays.")
        .Value("OnClick", static_cast<int>(Trigger::OnClick))
        .Value("OnPress", static_cast<int>(Trigger::OnPress))
        .Value("OnRelease", static_cast<int>(Trigger::OnRelease))
        .Value("OnEnable", static_cast<int>(Trigger::OnEnable))
        .Value("OnDisable", static_cast<int>(Trigger::OnDisable));
    registry.Class<UIPlaySound>("UIPlaySound", "Plays a UI sound when its trigger happens.")
        .Property("audioClip", &UIPlaySound::audioClip, "The sound.")
        .Property(
            "trigger", [](const UIPlaySound& s) { return static_cast<int>(s.trigger); },
            [](UIPlaySound& s, int t) {
                // The accepted numbers have gaps: 1 and 4, for example, are dropped without an
                // error and the old trigger stays. The list is kept by hand, so a trigger added to
                // the enum must be added here too before scripts can set it.
                if (t == 0 || t == 2 || t == 3 || t == 5 || t == 6) {
                    s.trigger = static_cast<Trigger>(t);
                }
            },
            "When it plays (UIPlaySoundTrigger).")
        .Property("volume", &UIPlaySound::volume, "Volume 0..1.")
        .Property("pitch", &UIPlaySound::pitch, "Pitch multiplier.");
}

}  // namespace orv
