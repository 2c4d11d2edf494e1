#pragma once
// Conversions between the engine's math types and GLM, for the math .cpp
// files only: GLM stays out of the public headers.

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

namespace orv::engine::detail {

inline glm::vec3 ToGlm(const Vector3& v) {
    return {v.x, v.y, v.z};
}
inline Vector3 FromGlm(const glm::vec3& v) {
    return {v.x, v.y, v.z};
}
// glm::quat takes w first.
inline glm::quat ToGlm(const Quaternion& q) {
    return glm::quat(q.w, q.x, q.y, q.z);
}
inline Quaternion FromGlm(const glm::quat& q) {
    return {q.x, q.y, q.z, q.w};
}

}  // namespace orv::engine::detail
