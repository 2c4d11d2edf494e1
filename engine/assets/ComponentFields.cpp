/*
 * Turns JSON values of a template into typed component fields. Declare files a setter under a type
 * and a field name, and Find looks it up along the chain of base types. The setter is given a
 * FieldReader, a light view of one JSON value plus the build it belongs to. The Read overloads
 * convert through the optional-returning readers and assign only on success, while Reference
 * resolves links to objects and assets.
 */
#include "engine/assets/ComponentFields.h"

#include <map>

#include "engine/assets/JsonValues.h"
#include "engine/assets/TemplateBuild.h"
#include "engine/scene/SceneObject.h"

namespace orv::engine {

namespace {

// The header keeps the value as a void pointer, which spares its users the JSON library. The
// pointer must be to an nlohmann::json that outlives the reader.
const nlohmann::json& J(const void* json) {
    return *static_cast<const nlohmann::json*>(json);
}

// Built on first use, so a declaration made during static initialisation finds it ready. The
// transparent std::less<> lets Find search by string_view without making a string.
std::map<const Type*, std::map<std::string, ComponentFields::Setter, std::less<>>>& Table() {
    static std::map<const Type*, std::map<std::string, ComponentFields::Setter, std::less<>>> table;
    return table;
}

}  // namespace

std::optional<bool> FieldReader::Bool() const {
    const auto& j = J(_json);
    return j.is_boolean() ? std::optional<bool>(j.get<bool>()) : std::nullopt;
}
std::optional<double> FieldReader::Number() const {
    const auto& j = J(_json);
    // Integers count as numbers too: 3 reads as 3.0.
    return j.is_number() ? std::optional<double>(j.get<double>()) : std::nullopt;
}
std::optional<long long> FieldReader::Integer() const {
    const auto& j = J(_json);
    return json::Integer(j);
}
std::optional<std::string> FieldReader::String() const {
    const auto& j = J(_json);
    return j.is_string() ? std::optional<std::string>(j.get<std::string>()) : std::nullopt;
}
std::optional<Vector2> FieldReader::Vector2Value() const {
    const auto& j = J(_json);
    auto v = json::Vector(j);
    // The size test demands an exact match, so a three-element value isn't cut down to a Vector2.
    return v && j.size() == 2 ? std::optional<Vector2>(Vector2(v->x, v->y)) : std::nullopt;
}
std::optional<Vector3> FieldReader::Vector3Value() const {
    const auto& j = J(_json);
    auto v = json::Vector(j);
    return v && j.size() == 3 ? std::optional<Vector3>(Vector3(v->x, v->y, v->z)) : std::nullopt;
}
std::optional<Vector4> FieldReader::Vector4Value() const {
    const auto& j = J(_json);
    auto v = json::Vector(j);
    return v && j.size() == 4 ? v : std::nullopt;
}
std::optional<Quaternion> FieldReader::QuaternionValue() const {
    auto v = Vector4Value();
    // Components are taken in x, y, z, w order and are not normalised here.
    return v ? std::optional<Quaternion>(Quaternion(v->x, v->y, v->z, v->w)) : std::nullopt;
}
std::optional<Color> FieldReader::ColorValue() const {
    return json::ColorValue(J(_json));
}
std::optional<std::vector<FieldReader>> FieldReader::Elements() const {
    const auto& j = J(_json);
    if (!j.is_array()) {
        return std::nullopt;
    }
    std::vector<FieldReader> out;
    for (const auto& element : j) {
        // Each element reader points into the array itself, so it lives no longer than the JSON.
        // Passing _build on lets references inside the array resolve.
        out.emplace_back(&element, _build);
    }
    return out;
}

// A value that is no object and a missing key look alike to the caller; IsObject tells them apart.
std::optional<FieldReader> FieldReader::Member(std::string_view key) const {
    const auto& j = J(_json);
    if (!j.is_object()) {
        return std::nullopt;
    }
    auto it = j.find(key);
    if (it == j.end()) {
        return std::nullopt;
    }
    return FieldReader(&*it, _build);
}

bool FieldReader::IsObject() const {
    return J(_json).is_object();
}

// Separates a malformed value (ok false) from a well-formed one whose target is absent (null with
// ok true). The Ref overload of Read then keeps the field in the first case and clears it in the
// second.
Object* FieldReader::Reference(const Type& type, bool& ok) const {
    const auto& j = J(_json);
    ok = true;
    if (j.is_null()) {
        return nullptr;
    }
    if (j.is_object() && j.contains("ref")) {
        const auto& id = j["ref"];
        // A local id means something only within a build, so without one even a well-formed id is
        // refused.
        if (!id.is_number_integer() || !_build) {
            ok = false;
            return nullptr;
        }
        Object* target = _build->FindId(id.get<long long>());
        if (!target) {
            return nullptr;
        }
        // An exact hit wins. Otherwise the search goes through the owning object: an id naming one
        // component, in a field that wants another type, yields that type's component on the same
        // object.
        if (target->IsA(type)) {
            return target;
        }
        // An object's id also names its components and vice versa, as an
        // editor's drag-and-drop of an object onto a component field does.
        SceneObject* object = Cast<SceneObject>(target);
        if (!object) {
            if (auto* component = Cast<Component>(target)) {
                object = component->GetSceneObject();
            }
        }
        if (!object) {
            return nullptr;
        }
        if (object->IsA(type)) {
            return object;
        }
        return object->GetComponent(type);
    }
    // Everything that isn't a local id goes here. Once the value parses, ok stays true even if
    // Resolve returns null.
    auto reference = json::Reference(j);
    if (!reference) {
        ok = false;
        return nullptr;
    }
    return reference->Resolve(type);
}

// The comma expression assigns and then yields true; on a mismatch `out` keeps its old value. The
// overloads below follow the same rule.
bool FieldReader::Read(bool& out) const {
    auto v = Bool();
    return v ? (out = *v, true) : false;
}
bool FieldReader::Read(int& out) const {
    auto v = Integer();
    // Checked before narrowing: 3000000000 is refused rather than wrapped.
    if (!v || *v < std::numeric_limits<int>::min() || *v > std::numeric_limits<int>::max()) {
        return false;
    }
    out = static_cast<int>(*v);
    return true;
}
bool FieldReader::Read(float& out) const {
    auto v = json::FiniteFloat(J(_json));
    return v ? (out = *v, true) : false;
}
bool FieldReader::Read(double& out) const {
    auto v = Number();
    return v ? (out = *v, true) : false;
}
bool FieldReader::Read(std::string& out) const {
    auto v = String();
    return v ? (out = std::move(*v), true) : false;
}
bool FieldReader::Read(Vector2& out) const {
    auto v = Vector2Value();
    return v ? (out = *v, true) : false;
}
bool FieldReader::Read(Vector3& out) const {
    auto v = Vector3Value();
    return v ? (out = *v, true) : false;
}
bool FieldReader::Read(Vector4& out) const {
    auto v = Vector4Value();
    return v ? (out = *v, true) : false;
}
bool FieldReader::Read(Quaternion& out) const {
    auto v = QuaternionValue();
    return v ? (out = *v, true) : false;
}
bool FieldReader::Read(Color& out) const {
    auto v = ColorValue();
    return v ? (out = *v, true) : false;
}

void ComponentFields::Declare(const Type& type, std::string name, Setter setter) {
    // Types are told apart by address. Declaring the same name again for a type replaces its
    // setter.
    Table()[&type][std::move(name)] = std::move(setter);
}

// Walks from the type itself towards its root, so a derived type's declaration hides a base's of
// the same name. The returned pointer survives later declarations, because map nodes don't move.
const ComponentFields::Setter* ComponentFields::Find(const Type& type, std::string_view name) {
    auto& table = Table();
    for (const Type* t = &type; t; t = t->Base()) {
        auto fields = table.find(t);
        if (fields == table.end()) {
            continue;
        }
        if (auto it = fields->second.find(name); it != fields->second.end()) {
            return &it->second;
        }
    }
    return nullptr;
}

}  // namespace orv::engine
