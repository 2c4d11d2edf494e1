/*
 * Binds the record of an animation clip's side effects and teaches the Lua stack to read tables
 * that mix its three kinds of pair. Each table element is checked against the kinds in turn and
 * stored as a pointer to their common base. SetParamsPairs then walks that list and hands every
 * pair the controller and the clip name.
 */
#include <memory>
#include <string>
#include <vector>

#include "scripting/bindings/Bindings.h"
#include "scripting/bindings/EffectsShared.h"

namespace orv {

namespace {

// One element of a mixed table of pairs (ParticleDelayPair, AnimationPair,
// AudioPair).
struct AnyClipPair {
    // Shares ownership with the Lua handle, and is empty where the table element was nil.
    std::shared_ptr<ClipPair> pair;
};

}  // namespace

}  // namespace orv

// This specialisation has to come before BindClipParticlePair, which uses vectors of AnyClipPair
// and so needs the conversion.
template <>
struct orv::bind::Stack<orv::AnyClipPair> {
    // Tells whether the value is a pair of kind P. Nil is ruled out first, so that no kind can
    // claim it.
    template <class P>
    static bool IsKind(lua_State* L, int index) {
        return lua_type(L, index) > LUA_TNIL && Stack<std::shared_ptr<P>>::Is(L, index);
    }
    static bool Is(lua_State* L, int index) {
        // LUA_TNIL is 0 and LUA_TNONE is -1, so this one comparison accepts both nil and an absent
        // value.
        return lua_type(L, index) <= LUA_TNIL || IsKind<ParticleDelayPair>(L, index) ||
               IsKind<AnimationPair>(L, index) || IsKind<AudioPair>(L, index);
    }
    // Accepts the same values as Is; the concrete shared pointer converts to the base pointer and
    // keeps sharing ownership.
    static orv::AnyClipPair Get(lua_State* L, int index) {
        if (lua_type(L, index) <= LUA_TNIL) {
            return {};
        }
        if (IsKind<ParticleDelayPair>(L, index)) {
            return {Stack<std::shared_ptr<ParticleDelayPair>>::Get(L, index)};
        }
        if (IsKind<AnimationPair>(L, index)) {
            return {Stack<std::shared_ptr<AnimationPair>>::Get(L, index)};
        }
        if (IsKind<AudioPair>(L, index)) {
            return {Stack<std::shared_ptr<AudioPair>>::Get(L, index)};
        }
        // A value of any other type ends here as an argument error that names the three accepted
        // kinds.
        ThrowArgError(L, index, LuaName());
    }
    static std::string LuaName() { return "ParticleDelayPair|AnimationPair|AudioPair"; }
};

namespace orv {

void BindClipParticlePair(bind::Registry& registry) {
    using C = ClipParticlePair;
    registry
        .Shared<ClipParticlePair>(
            "The side effects of one animation clip: particle effects, extra clips and sounds.")
        .Static(
            "New",
            [](std::optional<std::string> name) {
                // A missing name becomes an empty string, so clip is never nil on the Lua side.
                return std::make_shared<ClipParticlePair>(name.value_or(""));
            },
            "A record for the named clip with no side effects.")
        .Property("clip", &C::clip, "The animation clip's name.")
        .Property("particles", &C::particles, "ParticleDelayPair[]: its particle effects.")
        .Property("animations", &C::animations, "AnimationPair[]: its extra clips.")
        .Property("audios", &C::audios, "AudioPair[]: its sounds.")
        .Property("audioClip", &C::audioClip, "Carried for the scripts.")
        .Property("delayAudioTimer", &C::delayAudioTimer, "Carried for the scripts.")
        .ReadOnly("Apc", &C::Apc, "The controller that last started it, or nil.")
        .Method("SetParams", &C::SetParams,
                "Remembers the controller and sets up the extra clips and sounds.")
        .Method(
            "SetParamsPairs",
            [](C& self, const std::vector<AnyClipPair>& pairs, AnimParticleController* apc) {
                // Works only on the pairs passed in; the record's own lists and its Apc stay as
                // they are.
                for (const AnyClipPair& each : pairs) {
                    // Nil elements arrive as empty pointers and are skipped.
                    if (each.pair) {
                        each.pair->SetParams(apc, self.clip);
                    }
                }
            },
            "Hands the controller and this clip's name to each pair of a table.")
        .Method("WaitToPlay", &C::WaitToPlay, "Every pair waits its full delay again.")
        .Method("Update", &C::Update, "Advances the waiting pairs by dt seconds (scaled).")
        .Method("Stop", &C::Stop, "Stops every pair.")
        .Method("UpdateSpeed", &C::UpdateSpeed, "Follows a new playback speed.");
}

}  // namespace orv
