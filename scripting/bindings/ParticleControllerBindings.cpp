/*
 * Registers ParticleController with the script registry: its fields, its read-only playback state,
 * its methods and the three enums that go with it. Three of its fields are C++ enums that scripts
 * handle as plain integers, so they pass through getter and setter pairs built by EnumProperty,
 * while the other fields are bound by member pointer. The enum tables registered at the end give
 * scripts names for those same integers. The limits handed to EnumProperty and the numbers in the
 * tables therefore have to be kept in step.
 */
#include <string>

#include "effects/ParticleController.h"
#include "scripting/bind/EngineValues.h"
#include "scripting/bindings/Bindings.h"

namespace orv {

namespace {

// Builds the two accessors for an enum field from a member pointer, so one template serves fields
// of different enum types. Both lambdas capture the pointer (and the limit) by value, which lets
// them outlive this call once the registry holds them.
template <class E>
auto EnumProperty(E ParticleController::*field, int last) {
    return std::make_pair(
        [field](const ParticleController& p) { return static_cast<int>(p.*field); },
        [field, last](ParticleController& p, int value) {
            // A number outside 0 to last is dropped without an error and the field keeps its old
            // value: with last = 2, writing 2 is stored, while 3 or -1 changes nothing. The check
            // assumes the enumerators run from 0 to last without gaps.
            if (value >= 0 && value <= last) {
                p.*field = static_cast<E>(value);
            }
        });
}

}  // namespace

void BindParticleController(bind::Registry& registry) {
    using P = ParticleController;
    // 11 is the number of Head, the last entry of the Bone table below. A bone added there with
    // number 12 stays unsettable from scripts until this limit is raised too.
    auto [boneGet, boneSet] = EnumProperty(&P::attachBone, 11);
    // The limit 2 matches None, the last entry of the RotationEnum table.
    auto [rotationGet, rotationSet] = EnumProperty(&P::rotationEnum, 2);
    // The limit 3 matches None, the last entry of the DisplayMode table.
    auto [displayGet, displaySet] = EnumProperty(&P::displayMode, 3);
    registry
        .Class<P>("ParticleController",
                  "One handle on a visual effect: restart (now or after a delay), pause, "
                  "resume, stop, speed, fade out, follow a bone, quality, sounds.")
        .Property("particles", &P::particles, "ParticleSystem[]: the effect's systems.")
        .Property("animations", &P::animations, "Animation[]: the effect's legacy animations.")
        .Property("attachBone", boneGet, boneSet, "The ParticleController.Bone to follow.")
        .Property("extraBone", &P::extraBone, "A bone name used when attachBone is None.")
        .Property("followRotation", &P::followRotation, "Whether it follows a rotation.")
        .Property("rotationEnum", rotationGet, rotationSet,
                  "ParticleController.RotationEnum: whose rotation it takes.")
        .Property("followPosition", &P::followPosition, "Whether it follows the bone's position.")
        .Property("displayMode", displayGet, displaySet,
                  "ParticleController.DisplayMode: where it shows as a display effect.")
        .Property("hideInActions", &P::hideInActions,
                  "string[]: clips during which a display effect hides.")
        .Property("bone", &P::bone, "The transform it follows, or nil.")
        .Property("euler", &P::euler, "The rotation kept when it follows none.")
        .Property("position", &P::position, "The position kept when it does not follow the bone.")
        .Property("delayTime", &P::delayTime, "Seconds between Restart and the particles' start.")
        .ReadOnly("mSpeed", &P::Speed, "The current speed.")
        .ReadOnly("lastSpeed", &P::LastSpeed, "The speed Play resumes with.")
        .ReadOnly("mDuringTime", &P::DuringTime, "The remaining delay; -1 when none runs.")
        .ReadOnly("mFadeTimer", &P::FadeTimer, "The remaining fade; -1 when none runs.")
        .Method("Restart", &P::Restart, "Starts now or after delayTime, with its sounds.")
        .Method("Play", &P::Play, "Resumes at the speed before Pause.")
        .Method("Pause", &P::Pause, "Freezes the effect and stops its sounds.")
        .Method("Stop", &P::Stop, "Stops and clears; cancels a pending start.")
        .Method("PlayParticle", &P::PlayParticle, "Restarts every system and animation now.")
        .Method("InitState", &P::InitState, "Resets the fade and re-anchors on the bone.")
        .Method("UpdateSpeed", &P::UpdateSpeed,
                "Runs the effect at a speed (changes < 0.01 ignored).")
        .Method("SetSystemAlpha", &P::SetSystemAlpha, "Sets \"_SystemAlpha\" on every renderer.")
        .Method("FadeOut", &P::FadeOut, "Fades from 1 to 0.05 over time seconds.")
        .Method("AttachOnBone", &P::AttachOnBone, "Finds the bone to follow under boneParent.")
        .Method("Eluer", &P::Eluer, "Sets the kept rotation from Euler angles in degrees.")
        .Method("SetQuality", &P::SetQuality, "\"full\", \"high\", \"low\" or \"no\".")
        .Method("PlayAudio", &P::PlayAudio, "Restarts the effect's sounds.")
        .Method("StopAudio", &P::StopAudio, "Stops the effect's sounds.")
        .Method("LateUpdate", &P::LateUpdate, "The after-update step: fade, delayed start, bone.");
    // These numbers are written out by hand, not cast from the C++ enum, so the compiler does not
    // notice if the enumerators are reordered; both places must change together.
    registry.Enum("ParticleController.Bone", "Attachment bones, matched by object name.")
        .Value("None", 0)
        .Value("Root", 1)
        .Value("Chest", 2)
        .Value("LeftHand", 3)
        .Value("RightHand", 4)
        .Value("Foot", 5)
        .Value("Weapon", 6)
        .Value("LeftWeapon", 7)
        .Value("RightWeapon", 8)
        .Value("LeftEye", 9)
        .Value("RightEye", 10)
        .Value("Head", 11);
    // None is 2 here and 3 in DisplayMode but 0 in Bone, so a script cannot use 0 as a common
    // value for none.
    registry.Enum("ParticleController.RotationEnum", "Whose rotation an effect takes.")
        .Value("FollowBone", 0)
        .Value("FollowRoot", 1)
        .Value("None", 2);
    registry.Enum("ParticleController.DisplayMode", "Where a permanent display effect shows.")
        .Value("Display", 0)
        .Value("Battle", 1)
        .Value("Both", 2)
        .Value("None", 3);
}

}  // namespace orv
