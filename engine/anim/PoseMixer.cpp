/*
 * Blends clips into a pose in two phases: weighted samples are first summed per transform, channel
 * and component, and the transforms are written only when the mix is applied. The sums are keyed
 * by raw transform pointers, so the transforms must outlive the mixer's use. Sums are not reset by
 * applying, so a mixer serves one pose.
 */
#include "engine/anim/PoseMixer.h"

#include "engine/scene/Transform.h"

namespace orv::engine {

namespace {

// The transform's own value of a channel as four floats.
void Read(const Transform& t, TransformChannel channel, float out[4]) {
    switch (channel) {
        case TransformChannel::LocalPosition: {
            const Vector3& p = t.LocalPosition();
            out[0] = p.x, out[1] = p.y, out[2] = p.z, out[3] = 0;
            return;
        }
        case TransformChannel::LocalRotation: {
            const Quaternion& q = t.LocalRotation();
            out[0] = q.x, out[1] = q.y, out[2] = q.z, out[3] = q.w;
            return;
        }
        case TransformChannel::LocalScale: {
            const Vector3& s = t.LocalScale();
            out[0] = s.x, out[1] = s.y, out[2] = s.z, out[3] = 0;
            return;
        }
        case TransformChannel::LocalEulerAngles: {
            const Vector3 e = t.LocalEulerAngles();
            out[0] = e.x, out[1] = e.y, out[2] = e.z, out[3] = 0;
            return;
        }
    }
}

void Write(Transform& t, TransformChannel channel, const float v[4]) {
    switch (channel) {
        case TransformChannel::LocalPosition:
            t.SetLocalPosition({v[0], v[1], v[2]});
            return;
        case TransformChannel::LocalRotation:
            // A blend of unit quaternions comes out shorter than one: equal halves of (0, 0, 0, 1)
            // and (1, 0, 0, 0) have length 0.707.
            t.SetLocalRotation(Quaternion(v[0], v[1], v[2], v[3]).normalized());
            return;
        case TransformChannel::LocalScale:
            t.SetLocalScale({v[0], v[1], v[2]});
            return;
        case TransformChannel::LocalEulerAngles:
            t.SetLocalEulerAngles({v[0], v[1], v[2]});
            return;
    }
}

}  // namespace

void PoseMixer::Add(const AnimationClip& clip, Transform& root, float time, float weight) {
    for (const CurveBinding& binding : clip.curves()) {
        Transform* target = binding.path.empty() ? &root : root.Find(binding.path);
        if (!target) {
            continue;
        }
        Mix& mix = _mixes[{target, binding.channel}];
        mix.sum[binding.component] += weight * binding.curve.Evaluate(time);
        // Weights are kept per component, so a clip that animates only x leaves y and z to the
        // transform.
        mix.weight[binding.component] += weight;
    }
}

void PoseMixer::Apply() const {
    for (const auto& [key, mix] : _mixes) {
        auto [target, channel] = key;
        float value[4] = {};  // Read fills what the channel has; GCC cannot see that at -O3
        Read(*target, channel, value);
        for (int c = 0; c < 4; ++c) {
            const float w = mix.weight[c];
            if (w <= 0.0f) {
                continue;
            }
            // A weight of 0.25 on a sample of 8 over an own value of 4 gives 2 + 3 = 5; samples 2
            // and 4 at full weight each give 6 / 2 = 3.
            value[c] = w >= 1.0f ? mix.sum[c] / w : mix.sum[c] + (1.0f - w) * value[c];
        }
        Write(*target, channel, value);
    }
}

}  // namespace orv::engine
