/*
 * Gives six effect record types the names the binding layer knows them by, and supplies a template
 * that adds the timed-pair members to a class builder. A binding creates the builder for its pair
 * type, passes it to BindClipPairMembers and then adds whatever is particular to that type.
 */
#pragma once
// The effect records are plain records shared between their controllers
// and the scripts; every binding that passes them names them the same way.
// Shared classes have no bound base, so each pair kind gets the members of
// ClipPair through BindClipPairMembers.

#include <string>

#include "effects/AnimParticleController.h"
#include "effects/AudioController.h"
#include "effects/ClipPair.h"
#include "effects/ClipParticlePair.h"
#include "effects/TrajectoryParticle.h"
#include "scripting/bind/Registry.h"

// A specialisation like this must be declared before the first use of SharedClass for its type, so
// a binding that passes one of these records needs this header included beforehand.
template <>
struct orv::bind::SharedClass<orv::ClipParticlePair> {
    static constexpr const char* Name = "ClipParticlePair";
};
template <>
struct orv::bind::SharedClass<orv::ParticleDelayPair> {
    static constexpr const char* Name = "ParticleDelayPair";
};
template <>
struct orv::bind::SharedClass<orv::AnimationPair> {
    static constexpr const char* Name = "AnimationPair";
};
template <>
struct orv::bind::SharedClass<orv::AudioPair> {
    static constexpr const char* Name = "AudioPair";
};
// The nested AudioPair is a different type from the one above; the qualified name keeps the two
// apart in scripts.
template <>
struct orv::bind::SharedClass<orv::AudioController::AudioPair> {
    static constexpr const char* Name = "AudioController.AudioPair";
};
template <>
struct orv::bind::SharedClass<orv::TrajectoryParticleConfig> {
    static constexpr const char* Name = "TrajectoryParticleConfig";
};

namespace orv {

// The timed-pair members every pair kind shares.
template <class P>
void BindClipPairMembers(bind::ClassBuilder<P>& builder) {
    // The lambdas take P itself because &P::path would have the base class's member type for an
    // inherited field, while the builder is made for P.
    builder
        .Property(
            "path", [](const P& p) { return p.path; },
            [](P& p, const std::string& value) { p.path = value; },
            "Carried for the scripts and the authoring data.")
        .Property(
            "delayDuration", [](const P& p) { return p.delayDuration; },
            [](P& p, float value) { p.delayDuration = value; },
            "Seconds from the clip's start until it starts.")
        .Property(
            "DelayTimer", [](const P& p) { return p.delayTimer; },
            [](P& p, float value) { p.delayTimer = value; }, "Seconds still to wait.")
        .Property(
            "PlayState", [](const P& p) { return static_cast<int>(p.playState); },
            [](P& p, int value) {
                // Only 0 to 3 are stored: a 4 or a -1 is ignored without an error and the previous
                // state stays. A new PlayState above 3 needs this bound raised.
                if (value >= 0 && value <= 3) {
                    p.playState = static_cast<PlayState>(value);
                }
            },
            "Its PlayState.")
        .ReadOnly(
            "Apc", [](const P& p) { return p.Apc(); }, "The controller that set it up, or nil.")
        .ReadOnly(
            "clip", [](const P& p) { return p.Clip(); }, "The owning clip's name.")
        .Method(
            "Play", [](P& p) { p.Play(); }, "Starts its side effect now.")
        .Method(
            "Stop", [](P& p) { p.Stop(); }, "Stops its side effect.")
        .Method(
            "UpdateSpeed", [](P& p, float value) { p.UpdateSpeed(value); },
            "Follows a new playback speed.")
        .Method(
            "SetParams",
            [](P& p, AnimParticleController* apc, const std::string& clipName) {
                p.SetParams(apc, clipName);
            },
            "Hands it the controller and the owning clip's name.");
}

}  // namespace orv
