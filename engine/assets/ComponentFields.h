#pragma once
// What scene-object templates can set on components: each component type
// declares its fields once, by name, usually right beside the class:
//
//   ComponentFields::Declare("speed", &Mover::speed);           // a member
//   ComponentFields::Declare("target", &Mover::target);         // a Ref<T>
//   ComponentFields::Declare(Mover::StaticType(), "path",       // anything else
//       [](Component& c, const FieldReader& value) { ... return true; });
//
// Fields of base classes apply to derived classes. Declarations are made at
// start-up, on the main thread.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/Object.h"
#include "engine/math/Color.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/math/Vector4.h"
#include "engine/scene/Component.h"

namespace orv::engine {

class TemplateBuild;

// One field value of a template being built. Each reader returns nothing
// when the value has another shape.
class FieldReader {
public:
    FieldReader(const void* json, TemplateBuild* build) : _json(json), _build(build) {}

    std::optional<bool> Bool() const;
    std::optional<double> Number() const;
    std::optional<long long> Integer() const;
    std::optional<std::string> String() const;
    std::optional<Vector2> Vector2Value() const;
    std::optional<Vector3> Vector3Value() const;
    std::optional<Vector4> Vector4Value() const;
    std::optional<Quaternion> QuaternionValue() const;
    std::optional<Color> ColorValue() const;
    // The elements of an array value; nothing when it is not one.
    std::optional<std::vector<FieldReader>> Elements() const;
    // The member of an object value; nothing when the value is no object or
    // has no such member.
    std::optional<FieldReader> Member(std::string_view key) const;
    bool IsObject() const;
    // A reference: {"ref": local id} to an object or component of the same
    // template, {"bundle": path, "asset": name} to an asset of a loaded
    // bundle, {"resource": path} to a built-in resource, or null. Reads as a
    // null object (with ok) when the target is not there; ok is false when
    // the value is no reference at all.
    Object* Reference(const Type& type, bool& ok) const;

    // Typed reads for member declarations.
    bool Read(bool& out) const;
    bool Read(int& out) const;
    bool Read(float& out) const;
    bool Read(double& out) const;
    bool Read(std::string& out) const;
    bool Read(Vector2& out) const;
    bool Read(Vector3& out) const;
    bool Read(Vector4& out) const;
    bool Read(Quaternion& out) const;
    bool Read(Color& out) const;
    template <class U>
    bool Read(Ref<U>& out) const {
        bool ok = false;
        Object* object = Reference(U::StaticType(), ok);
        if (ok) {
            out = Cast<U>(object);
        }
        return ok;
    }
    // An array whose every element reads as T; `out` is kept otherwise.
    template <class T>
    bool Read(std::vector<T>& out) const {
        auto elements = Elements();
        if (!elements) {
            return false;
        }
        std::vector<T> values;
        values.reserve(elements->size());
        for (const FieldReader& element : *elements) {
            T value{};
            if (!element.Read(value)) {
                return false;
            }
            values.push_back(std::move(value));
        }
        out = std::move(values);
        return true;
    }
    // An enumeration stored as its number, 0 up to `last`.
    template <class E>
    bool ReadEnum(E& out, E last) const {
        static_assert(std::is_enum_v<E>);
        auto v = Integer();
        if (!v || *v < 0 || *v > static_cast<long long>(last)) {
            return false;
        }
        out = static_cast<E>(*v);
        return true;
    }
    // A member of a record: an absent one leaves `out` as it is; false only
    // when it is there with the wrong shape.
    template <class T>
    bool ReadMember(std::string_view key, T& out) const {
        auto member = Member(key);
        return !member || member->Read(out);
    }

private:
    const void* _json;
    TemplateBuild* _build;
};

class ComponentFields {
public:
    // Sets the field from the value; false when the value has the wrong shape.
    using Setter = std::function<bool(Component& component, const FieldReader& value)>;

    static void Declare(const Type& type, std::string name, Setter setter);

    template <class C, class T>
    static void Declare(std::string name, T C::*member) {
        static_assert(std::is_base_of_v<Component, C>);
        Declare(C::StaticType(), std::move(name), [member](Component& c, const FieldReader& v) {
            return v.Read(static_cast<C&>(c).*member);
        });
    }

    // An enumeration member stored as its number, 0 up to `last`.
    template <class C, class E>
    static void DeclareEnum(std::string name, E C::*member, E last) {
        static_assert(std::is_base_of_v<Component, C>);
        Declare(C::StaticType(), std::move(name),
                [member, last](Component& c, const FieldReader& v) {
                    return v.ReadEnum(static_cast<C&>(c).*member, last);
                });
    }

    // The setter of a field of the type or one of its bases; null when none.
    static const Setter* Find(const Type& type, std::string_view name);
};

}  // namespace orv::engine
