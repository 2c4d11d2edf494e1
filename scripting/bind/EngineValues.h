/*
 * Describes the engine's math types to the Lua binding, each as a type name plus a compile-time
 * tuple of fields. Every ValueTraits specialisation pairs a Lua key with a pointer to the member
 * it stands for, so generic code can walk Fields without knowing the type. Nothing here holds
 * runtime state. A specialisation has to be visible before a template first uses the traits of its
 * type.
 */
#pragma once
// The engine's math value types as Lua tables.

#include <tuple>

#include "engine/math/Bounds.h"
#include "engine/math/Color.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Ray.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/math/Vector4.h"
#include "scripting/bind/ValueType.h"

namespace orv::bind {

template <>
struct ValueTraits<engine::Vector2> {
    using T = engine::Vector2;
    static constexpr const char* Name = "Vector2";
    // Key and member pointer are paired by hand: if x and y have the same type, swapping the two
    // pointers still compiles and silently exchanges the values.
    static constexpr auto Fields = std::make_tuple(MakeField("x", &T::x), MakeField("y", &T::y));
};

template <>
struct ValueTraits<engine::Vector3> {
    using T = engine::Vector3;
    static constexpr const char* Name = "Vector3";
    static constexpr auto Fields =
        std::make_tuple(MakeField("x", &T::x), MakeField("y", &T::y), MakeField("z", &T::z));
};

template <>
struct ValueTraits<engine::Vector4> {
    using T = engine::Vector4;
    static constexpr const char* Name = "Vector4";
    static constexpr auto Fields = std::make_tuple(MakeField("x", &T::x), MakeField("y", &T::y),
                                                   MakeField("z", &T::z), MakeField("w", &T::w));
};

template <>
struct ValueTraits<engine::Quaternion> {
    using T = engine::Quaternion;
    static constexpr const char* Name = "Quaternion";
    // These are the same four keys as Vector4, so the keys alone cannot tell the two types apart;
    // Name does.
    static constexpr auto Fields = std::make_tuple(MakeField("x", &T::x), MakeField("y", &T::y),
                                                   MakeField("z", &T::z), MakeField("w", &T::w));
};

template <>
struct ValueTraits<engine::Color> {
    using T = engine::Color;
    static constexpr const char* Name = "Color";
    static constexpr auto Fields = std::make_tuple(MakeField("r", &T::r), MakeField("g", &T::g),
                                                   MakeField("b", &T::b), MakeField("a", &T::a));
};

template <>
struct ValueTraits<engine::Color32> {
    using T = engine::Color32;
    static constexpr const char* Name = "Color32";
    // Shares its keys with Color but points at the members of Color32, so the component types need
    // not be the same in both.
    static constexpr auto Fields = std::make_tuple(MakeField("r", &T::r), MakeField("g", &T::g),
                                                   MakeField("b", &T::b), MakeField("a", &T::a));
};

template <>
struct ValueTraits<engine::Rect> {
    using T = engine::Rect;
    static constexpr const char* Name = "Rect";
    static constexpr auto Fields =
        std::make_tuple(MakeField("x", &T::x), MakeField("y", &T::y), MakeField("width", &T::width),
                        MakeField("height", &T::height));
};

template <>
struct ValueTraits<engine::Bounds> {
    using T = engine::Bounds;
    static constexpr const char* Name = "Bounds";
    // Only center and extents are listed; a min or max key is not part of this description.
    static constexpr auto Fields =
        std::make_tuple(MakeField("center", &T::center), MakeField("extents", &T::extents));
};

template <>
struct ValueTraits<engine::Ray> {
    using T = engine::Ray;
    static constexpr const char* Name = "Ray";
    // Both members are listed as they are stored; nothing at this level normalises direction.
    static constexpr auto Fields =
        std::make_tuple(MakeField("origin", &T::origin), MakeField("direction", &T::direction));
};

// Sixteen fields named m<row><column>.
template <>
struct ValueTraits<engine::Matrix4x4> {
    using T = engine::Matrix4x4;
    static constexpr const char* Name = "Matrix4x4";
    // Listed row by row, and each key must name the same element as its pointer: "m12" is row 1,
    // column 2. Pairing it with m21 would put the transposed element under that key.
    static constexpr auto Fields = std::make_tuple(
        MakeField("m00", &T::m00), MakeField("m01", &T::m01), MakeField("m02", &T::m02),
        MakeField("m03", &T::m03), MakeField("m10", &T::m10), MakeField("m11", &T::m11),
        MakeField("m12", &T::m12), MakeField("m13", &T::m13), MakeField("m20", &T::m20),
        MakeField("m21", &T::m21), MakeField("m22", &T::m22), MakeField("m23", &T::m23),
        MakeField("m30", &T::m30), MakeField("m31", &T::m31), MakeField("m32", &T::m32),
        MakeField("m33", &T::m33));
};

}  // namespace orv::bind
