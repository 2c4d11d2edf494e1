#pragma once
// A 4x4 matrix acting on column vectors: M * v, so A * B applies B first.
// Fields are named m<row><column> and stored column by column.

#include <string>

#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/math/Vector4.h"

namespace orv::engine {

struct Matrix4x4 {
    // Column 0, column 1, column 2, column 3.
    float m00 = 0, m10 = 0, m20 = 0, m30 = 0;
    float m01 = 0, m11 = 0, m21 = 0, m31 = 0;
    float m02 = 0, m12 = 0, m22 = 0, m32 = 0;
    float m03 = 0, m13 = 0, m23 = 0, m33 = 0;

    // The zero matrix.
    constexpr Matrix4x4() = default;
    // From four columns.
    constexpr Matrix4x4(const Vector4& c0, const Vector4& c1, const Vector4& c2, const Vector4& c3)
        : m00(c0.x),
          m10(c0.y),
          m20(c0.z),
          m30(c0.w),
          m01(c1.x),
          m11(c1.y),
          m21(c1.z),
          m31(c1.w),
          m02(c2.x),
          m12(c2.y),
          m22(c2.z),
          m32(c2.w),
          m03(c3.x),
          m13(c3.y),
          m23(c3.z),
          m33(c3.w) {}

    static const Matrix4x4 identity, zero;

    // Element by row and column, 0..3.
    float& operator()(int row, int column) { return (&m00)[column * 4 + row]; }
    float operator()(int row, int column) const { return (&m00)[column * 4 + row]; }
    // Element by index in column order (index = column * 4 + row).
    float& operator[](int index) { return (&m00)[index]; }
    float operator[](int index) const { return (&m00)[index]; }

    Vector4 GetColumn(int column) const;
    Vector4 GetRow(int row) const;
    void SetColumn(int column, const Vector4& value);
    void SetRow(int row, const Vector4& value);

    // The inverse; the zero matrix when this one is singular.
    Matrix4x4 inverse() const;
    Matrix4x4 transpose() const;
    float determinant() const;
    bool isIdentity() const { return *this == identity; }
    // The translation, rotation and scale of a TRS matrix.
    Vector3 GetPosition() const { return {m03, m13, m23}; }
    Quaternion rotation() const;
    Vector3 lossyScale() const;
    void SetTRS(const Vector3& position, const Quaternion& rotation, const Vector3& scale) {
        *this = TRS(position, rotation, scale);
    }

    Matrix4x4 operator*(const Matrix4x4& b) const;
    Vector4 operator*(const Vector4& v) const;
    constexpr bool operator==(const Matrix4x4&) const = default;

    // A point, with the projective divide by w.
    Vector3 MultiplyPoint(const Vector3& point) const;
    // A point through the affine part only (faster; no divide).
    Vector3 MultiplyPoint3x4(const Vector3& point) const;
    // A direction: rotation and scale, no translation.
    Vector3 MultiplyVector(const Vector3& vector) const;

    // Scale first, then rotation, then translation.
    static Matrix4x4 TRS(const Vector3& position, const Quaternion& rotation, const Vector3& scale);
    static Matrix4x4 Translate(const Vector3& position);
    static Matrix4x4 Rotate(const Quaternion& rotation);
    static Matrix4x4 Scale(const Vector3& scale);
    static Matrix4x4 Inverse(const Matrix4x4& m) { return m.inverse(); }
    static Matrix4x4 Transpose(const Matrix4x4& m) { return m.transpose(); }
    // Places an object at from with its forward towards to (object to world).
    static Matrix4x4 LookAt(const Vector3& from, const Vector3& to, const Vector3& up);
    // Projections for a camera space that looks down -z (the world-to-camera
    // matrix flips z), into clip space with depth -1..1. fov is vertical, in
    // degrees.
    static Matrix4x4 Perspective(float fov, float aspect, float zNear, float zFar);
    static Matrix4x4 Ortho(float left, float right, float bottom, float top, float zNear,
                           float zFar);
    static Matrix4x4 Frustum(float left, float right, float bottom, float top, float zNear,
                             float zFar);

    // Four rows, tab separated, one per line.
    std::string ToString() const;
};

constexpr Matrix4x4 Matrix4x4::zero{};
constexpr Matrix4x4 Matrix4x4::identity{Vector4(1, 0, 0, 0), Vector4(0, 1, 0, 0),
                                        Vector4(0, 0, 1, 0), Vector4(0, 0, 0, 1)};

}  // namespace orv::engine
