#pragma once
// The bundle form of an animation clip (type "AnimationClip", source
// extension ".anim"): a JSON object.
//
//   {"name": "Attack", "length": 1.0, "wrapMode": 1, "frameRate": 30, "legacy": true,
//    "curves": [{"path": "Hips/Spine", "property": "localRotation.x",
//                "keys": [[time, value, inTangent, outTangent, interpolation], ...]}],
//    "events": [{"time": 0.5, "functionName": "AnimationEvent", "stringParameter": "hit"}]}
//
// wrapMode is 1 (Once), 2 (Loop) or 8 (ClampForever); interpolation 0
// (constant), 1 (linear) or 2 (Hermite). Bad members give no clip and one
// error.

#include <memory>
#include <string>
#include <string_view>

#include "engine/anim/Animation.h"

namespace orv::engine {

class ClipDocument {
public:
    static constexpr std::size_t kMaxCurves = 16384;
    static constexpr std::size_t kMaxKeys = std::size_t{1} << 20;
    static constexpr std::size_t kMaxEvents = 4096;

    // Null with the reason in `error`; the clip is named `fallbackName` when
    // the document has no name. Thread-safe.
    static std::shared_ptr<AnimationClip> Decode(std::string_view json,
                                                 std::string_view fallbackName, std::string& error);
    static std::string Encode(const AnimationClip& clip);
};

}  // namespace orv::engine
