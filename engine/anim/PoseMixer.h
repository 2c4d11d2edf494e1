#pragma once
// Mixes weighted samples of clip curves into transforms: per transform and
// channel component the weighted sum, normalised when the weights pass 1
// and topped up with the transform's own value when they fall short.
// Rotations are renormalised after mixing.

#include <map>
#include <utility>

#include "engine/anim/Animation.h"

namespace orv::engine {

class PoseMixer {
public:
    // Adds every curve of `clip` at `time` with `weight`; bindings whose
    // path names no transform below `root` are skipped.
    void Add(const AnimationClip& clip, Transform& root, float time, float weight);
    // Writes the mix into the transforms.
    void Apply() const;

private:
    struct Mix {
        float sum[4] = {};
        float weight[4] = {};
    };
    std::map<std::pair<Transform*, TransformChannel>, Mix> _mixes;
};

}  // namespace orv::engine
