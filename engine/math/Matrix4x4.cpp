/*
 * Implements matrix algebra, the building and taking apart of transforms, and camera projections.
 * Most operations copy the matrix into a glm::mat4, let GLM compute, and copy the result back,
 * which works because both sides keep their floats in the same column order. Translate, Rotate,
 * Scale and LookAt all go through TRS, while rotation and lossyScale undo it by reading the first
 * three columns. Nothing is cached, so each call works from the current fields.
 */
#include "engine/math/Matrix4x4.h"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "engine/Format.h"
#include "engine/math/GlmConvert.h"

namespace orv::engine {

namespace {

// Both store sixteen floats column by column.
static_assert(sizeof(Matrix4x4) == sizeof(glm::mat4));

glm::mat4 ToGlm(const Matrix4x4& m) {
    // Reads sixteen consecutive floats from m00, so the order in which the fields are declared
    // must not change.
    return glm::make_mat4(&m.m00);
}

Matrix4x4 FromGlm(const glm::mat4& m) {
    Matrix4x4 out;
    const float* values = glm::value_ptr(m);
    for (int i = 0; i < 16; ++i) {
        out[i] = values[i];
    }
    return out;
}

Vector4 FromGlm(const glm::vec4& v) {
    return {v.x, v.y, v.z, v.w};
}

}  // namespace

Vector4 Matrix4x4::GetColumn(int column) const {
    return {(*this)(0, column), (*this)(1, column), (*this)(2, column), (*this)(3, column)};
}

Vector4 Matrix4x4::GetRow(int row) const {
    return {(*this)(row, 0), (*this)(row, 1), (*this)(row, 2), (*this)(row, 3)};
}

void Matrix4x4::SetColumn(int column, const Vector4& value) {
    for (int row = 0; row < 4; ++row) {
        (*this)(row, column) = value[row];
    }
}

void Matrix4x4::SetRow(int row, const Vector4& value) {
    for (int column = 0; column < 4; ++column) {
        (*this)(row, column) = value[column];
    }
}

Matrix4x4 Matrix4x4::inverse() const {
    glm::mat4 m = ToGlm(*this);
    // Only a determinant of exactly 0 is treated as singular; a nearly singular matrix is still
    // inverted and can give very large elements.
    if (glm::determinant(m) == 0.0f) {
        return zero;
    }
    return FromGlm(glm::inverse(m));
}

Matrix4x4 Matrix4x4::transpose() const {
    return FromGlm(glm::transpose(ToGlm(*this)));
}

float Matrix4x4::determinant() const {
    return glm::determinant(ToGlm(*this));
}

Quaternion Matrix4x4::rotation() const {
    Vector3 scale = lossyScale();
    // An axis scaled to zero has lost its direction, and dividing by it below would give NaN.
    if (scale.x == 0.0f || scale.y == 0.0f || scale.z == 0.0f) {
        return Quaternion::identity;
    }
    // Dividing by the signed scale also undoes mirroring: lossyScale makes x negative for a
    // mirrored basis, so the columns left here form a proper rotation, which quat_cast needs.
    glm::mat3 basis(glm::vec3(m00, m10, m20) / scale.x, glm::vec3(m01, m11, m21) / scale.y,
                    glm::vec3(m02, m12, m22) / scale.z);
    return detail::FromGlm(glm::normalize(glm::quat_cast(basis)));
}

// The scale of each axis is the length of its column. Which axis was mirrored cannot be recovered:
// a TRS scale of (2, -3, 4) comes back as (-2, 3, 4), and rotation() makes up the difference.
Vector3 Matrix4x4::lossyScale() const {
    Vector3 scale(Vector3(m00, m10, m20).magnitude(), Vector3(m01, m11, m21).magnitude(),
                  Vector3(m02, m12, m22).magnitude());
    // A mirrored basis shows as a negative x scale.
    if (determinant() < 0.0f) {
        scale.x = -scale.x;
    }
    return scale;
}

Matrix4x4 Matrix4x4::operator*(const Matrix4x4& b) const {
    return FromGlm(ToGlm(*this) * ToGlm(b));
}

Vector4 Matrix4x4::operator*(const Vector4& v) const {
    return FromGlm(ToGlm(*this) * glm::vec4(v.x, v.y, v.z, v.w));
}

Vector3 Matrix4x4::MultiplyPoint(const Vector3& p) const {
    Vector4 r = *this * Vector4(p, 1.0f);
    // A w of 0 has no finite point; dividing by 1 instead keeps the result free of infinities.
    float w = r.w == 0.0f ? 1.0f : r.w;
    return {r.x / w, r.y / w, r.z / w};
}

// Ignores the bottom row, so it matches MultiplyPoint only when that row is (0, 0, 0, 1), as TRS
// makes it.
Vector3 Matrix4x4::MultiplyPoint3x4(const Vector3& p) const {
    return {m00 * p.x + m01 * p.y + m02 * p.z + m03, m10 * p.x + m11 * p.y + m12 * p.z + m13,
            m20 * p.x + m21 * p.y + m22 * p.z + m23};
}

Vector3 Matrix4x4::MultiplyVector(const Vector3& v) const {
    return {m00 * v.x + m01 * v.y + m02 * v.z, m10 * v.x + m11 * v.y + m12 * v.z,
            m20 * v.x + m21 * v.y + m22 * v.z};
}

Matrix4x4 Matrix4x4::TRS(const Vector3& position, const Quaternion& rotation,
                         const Vector3& scale) {
    glm::mat4 r = glm::mat4_cast(detail::ToGlm(rotation));
    // Scaling the columns of the rotation equals rotation times scale, without a full matrix
    // product. With no rotation, scale 2 and position (1, 2, 3), the point (1, 0, 0) goes to (3,
    // 2, 3).
    r[0] *= scale.x;
    r[1] *= scale.y;
    r[2] *= scale.z;
    r[3] = glm::vec4(position.x, position.y, position.z, 1.0f);
    return FromGlm(r);
}

Matrix4x4 Matrix4x4::Translate(const Vector3& position) {
    return TRS(position, Quaternion::identity, Vector3::one);
}

Matrix4x4 Matrix4x4::Rotate(const Quaternion& rotation) {
    return TRS(Vector3::zero, rotation, Vector3::one);
}

Matrix4x4 Matrix4x4::Scale(const Vector3& scale) {
    return TRS(Vector3::zero, Quaternion::identity, scale);
}

Matrix4x4 Matrix4x4::LookAt(const Vector3& from, const Vector3& to, const Vector3& up) {
    // When from equals to, the direction is zero and LookRotation returns identity, leaving a
    // plain translation.
    return TRS(from, Quaternion::LookRotation(to - from, up), Vector3::one);
}

Matrix4x4 Matrix4x4::Perspective(float fov, float aspect, float zNear, float zFar) {
    // Only the angle is converted, as GLM takes radians. zNear and zFar are positive distances: z
    // = -zNear maps to depth -1 and z = -zFar to 1. They must differ, and zNear must not be 0.
    return FromGlm(glm::perspectiveRH_NO(fov * Mathf::Deg2Rad, aspect, zNear, zFar));
}

Matrix4x4 Matrix4x4::Ortho(float left, float right, float bottom, float top, float zNear,
                           float zFar) {
    return FromGlm(glm::orthoRH_NO(left, right, bottom, top, zNear, zFar));
}

Matrix4x4 Matrix4x4::Frustum(float left, float right, float bottom, float top, float zNear,
                             float zFar) {
    return FromGlm(glm::frustumRH_NO(left, right, bottom, top, zNear, zFar));
}

std::string Matrix4x4::ToString() const {
    std::string out;
    for (int row = 0; row < 4; ++row) {
        // Goes through (row, column) because the storage order would print the transpose. The last
        // row ends with a newline too.
        out += Format("{0}\t{1}\t{2}\t{3}\n", (*this)(row, 0), (*this)(row, 1), (*this)(row, 2),
                      (*this)(row, 3));
    }
    return out;
}

}  // namespace orv::engine
