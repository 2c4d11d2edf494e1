/*
 * Exposes a character's animation controller to scripts: clip playback with its side effects,
 * display effects, bones and material values. Most entries bind straight to the controller's own
 * members, so the behaviour lives there and this code only shapes how it is reached. Lambdas step
 * in where the C++ form does not suit a script: enums cross as plain integers, and an overloaded
 * lookup is split by argument type. The audio mode's values are registered at the end, so scripts
 * can name the numbers that the controller takes and returns.
 */
#include <optional>
#include <string>

#include "scripting/bind/EngineValues.h"
#include "scripting/bind/LuaRef.h"
#include "scripting/bindings/Bindings.h"
#include "scripting/bindings/EffectsShared.h"

namespace orv {

void BindAnimParticleController(bind::Registry& registry) {
    using A = AnimParticleController;
    using engine::Transform;
    // Reading onAnimEnd yields a null whatever was set, and assigning replaces the held callback,
    // so a script that wants to chain handlers must keep the earlier one itself. The AudioMode
    // property and the SetAudioMode method end in the same setter, and neither checks the number
    // here. To change clips that already run, use UpdateSpeed rather than Speed. GetBoneTransform
    // is registered twice, and the parameter type of each lambda, int or string, picks the C++
    // overload.
    registry
        .Class<A>("AnimParticleController",
                  "Plays a character's named clips with their timed particle effects, extra "
                  "clips and sounds at one playback speed; display effects, queued clips, bones "
                  "and material values.")
        .Property("audioVolumePercent", &A::audioVolumePercent,
                  "Multiplies the volume of every clip sound (1).")
        .Property("clips", &A::clips, "ClipParticlePair[]: the side effects by clip.")
        .Property("displayParticles", &A::displayParticles,
                  "ParticleController[]: the permanent display effects.")
        .Property("anime", &A::anime, "The character's animation component.")
        .Property(
            "onAnimEnd", [](const A&) { return nullptr; },
            [](A& self, AnimationDelegate callback) { self.onAnimEnd = std::move(callback); },
            "Write-only: called (no arguments) each time a clip ends.")
        .Property("bones", &A::bones, "Transform[]: the model's named bones.")
        .Property("AnimIdx", &A::AnimIdx, &A::SetAnimIdx,
                  "The counter that names added extra-clip states.")
        .Property(
            "AudioMode", [](const A& self) { return static_cast<int>(self.AudioMode()); },
            [](A& self, int mode) { self.SetAudioMode(mode); },
            "AnimParticleController.AudioModeEnum: Mute (0) or Normal (1).")
        .Property("Speed", &A::Speed, &A::SetSpeed,
                  "The playback speed (setting it alone changes nothing that runs).")
        .Property("DisplayPaths", &A::DisplayPaths, &A::SetDisplayPaths,
                  "string[]: the display effect template names.")
        .Method("PlayAnim", &A::PlayAnim, "Starts the body clip only.")
        .Method("PlayClipPair", &A::PlayClipPair,
                "Starts a record's side effects; true stops the current record's first.")
        .Method("Restart", &A::Restart, "Starts a clip and its side effects.")
        .Method("CrossFadeQueued", &A::CrossFadeQueued,
                "Queues a clip to start when the current one ends.")
        .Method("Stop", &A::Stop, "Stops the body animation; the end is reported next frame.")
        .Method("Reset", &A::Reset, "Forgets the current performance without stopping it.")
        .Method("UpdateSpeed", &A::UpdateSpeed, "Changes the speed of everything running.")
        .Method(
            "GetPlayState", [](const A& self) { return static_cast<int>(self.GetPlayState()); },
            "The clip's PlayState: STOP or PLAYING.")
        .Method("GetClipParticle", &A::GetClipParticle, "The first record of that clip, or nil.")
        .Method("SetAudioMode", &A::SetAudioMode,
                "0 mutes the sounds of later clips, 1 plays them.")
        .Method("LoadParticles", &A::LoadParticles,
                "Copies the effect templates (children of cloneNode) under particleNode.")
        .Method(
            "UpdateDisplayParticle",
            [](A& self, int mode) {
                // The range is checked before the cast, so no number outside it reaches the
                // controller as a DisplayMode. Mode 3 is passed on; 4 or -1 is dropped silently,
                // leaving the display as it was. A mode added with a value above 3 needs this
                // bound raised too, or scripts asking for it will see nothing happen.
                if (mode >= 0 && mode <= 3) {
                    self.UpdateDisplayParticle(static_cast<ParticleController::DisplayMode>(mode));
                }
            },
            "Shows the display effects of a ParticleController.DisplayMode.")
        .Method("AttachDisplayParticle", &A::AttachDisplayParticle,
                "Re-attaches the display effects to their bones.")
        .Method(
            "GetBoneTransform",
            [](const A& self, int value) { return self.GetBoneTransform(value); },
            "The bone of a ParticleController.Bone value, or nil.")
        .Method(
            "GetBoneTransform",
            [](const A& self, const std::string& name) { return self.GetBoneTransform(name); },
            "The first bone of that name, or nil.")
        .Method("SetMaterialPropertyBlocks", &A::SetMaterialPropertyBlocks,
                "Collects the skinned mesh renderers and their property blocks once.")
        .Method("SetMaterialFloat", &A::SetMaterialFloat, "Sets a float on every mesh's block.")
        .Method("SetMaterialColor", &A::SetMaterialColor,
                "Sets a colour on every mesh's block (the colour table's entry without one).")
        .Method("SetMaterialVector4", &A::SetMaterialVector4,
                "Sets a 4-vector on every mesh's block.")
        .Method("SetMaterialInt", &A::SetMaterialInt,
                "Sets an integer on every mesh's own material copies.");
    // The numbers are cast from the C++ enumerators, so they stay in step with what the AudioMode
    // property returns. Scripts should compare against these values instead of testing the mode as
    // a condition: Mute is 0, and Lua counts 0 as true.
    registry.Enum("AnimParticleController.AudioModeEnum", "Whether clip sounds play.")
        .Value("Mute", static_cast<int>(A::AudioModeEnum::Mute))
        .Value("Normal", static_cast<int>(A::AudioModeEnum::Normal));
}

}  // namespace orv
