/*
 * Builds a detached object tree from JSON in two passes. The first, Builder::Node, recursively
 * creates objects and components, records their ids and queues each component's field document.
 * The second, ApplyFields, sets the queued fields once every id of the tree is known, so a field
 * may refer to an object that comes later. Structural mistakes stop the build with a message,
 * while unknown component types and bad fields are logged and left out.
 */
#include "engine/assets/SceneObjectTemplate.h"

#include <memory>
#include <vector>

#include "engine/Console.h"
#include "engine/Format.h"
#include "engine/assets/ComponentFields.h"
#include "engine/assets/EngineFields.h"
#include "engine/assets/JsonValues.h"
#include "engine/assets/TemplateBuild.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Transform.h"

namespace orv::engine {

namespace {

using Json = nlohmann::json;

// Neither pointer owns: the component belongs to the tree being built, and fields points into a
// document kept in Builder::_documents.
struct PendingFields {
    Component* component;
    const Json* fields;
};

// Serves one tree. A null or false result from its methods goes with a message in error, which
// Build hands to the caller.
class Builder {
public:
    std::string error;
    // Collects the ids during the first pass and is handed to each FieldReader in the second.
    TemplateBuild build;
    std::vector<PendingFields> pending;
    std::string rootName;

    // Builds one object, then its components, then its children by recursion. A failure at any
    // level returns null all the way up, so the whole tree is dropped.
    std::shared_ptr<SceneObject> Node(const Json& node, int depth) {
        // Bounds the recursion. The root has depth 0, and a node at exactly kMaxDepth is still
        // accepted.
        if (depth > SceneObjectTemplate::kMaxDepth) {
            return Fail(
                Format("the tree is deeper than {0} levels", SceneObjectTemplate::kMaxDepth));
        }
        if (!node.is_object()) {
            return Fail("an object of the tree is not a JSON object");
        }
        auto object = std::make_shared<SceneObject>();
        std::string text;
        if (!OptionalString(node, "name", text)) {
            return nullptr;
        }
        object->SetName(text.empty() ? "SceneObject" : text);
        if (depth == 0) {
            // Set before any component is read, because the log lines name the root.
            rootName = object->Name();
        }
        // The check is needed because OptionalString reports a missing key as success with an
        // empty string, which would overwrite the new object's tag.
        if (node.contains("tag")) {
            if (!OptionalString(node, "tag", text)) {
                return nullptr;
            }
            object->SetTag(text);
        }
        if (auto layer = node.find("layer"); layer != node.end()) {
            // The range is tested on the wide value before narrowing to int: 4294967296 fails
            // here, whereas cut to 32 bits first it would pass as layer 0.
            if (!layer->is_number_integer() || layer->get<long long>() < 0 ||
                layer->get<long long>() > 31) {
                return Fail("\"layer\" of " + object->Name() + " is not 0..31");
            }
            object->SetLayer(layer->get<int>());
        }
        if (auto active = node.find("active"); active != node.end()) {
            if (!active->is_boolean()) {
                return Fail("\"active\" of " + object->Name() + " is not a boolean");
            }
            object->SetActive(active->get<bool>());
        }
        if (!Id(node, object.get()) || !Placement(node, *object->GetTransform())) {
            return nullptr;
        }
        Json components;
        Json children;
        if (!json::Section(node, "components", true, components, error) ||
            !json::Section(node, "children", true, children, error)) {
            return nullptr;
        }
        // Sections are copies; keep the field documents alive for pass two.
        _documents.push_back(std::make_unique<Json>(std::move(components)));
        for (const Json& component : *_documents.back()) {
            if (!AddComponentNode(component, *object)) {
                return nullptr;
            }
        }
        for (const Json& child : children) {
            auto built = Node(child, depth + 1);
            if (!built) {
                return nullptr;
            }
            object->GetTransform()->AddDetachedChild(std::move(built));
        }
        return object;
    }

    void ApplyFields() {
        for (const PendingFields& item : pending) {
            // The component's runtime type selects the setters. Within one component, fields are
            // applied in the key order of the JSON object, which nlohmann::json sorts by name, not
            // in document order.
            const char* typeName = item.component->GetType().Name();
            for (auto& [name, value] : item.fields->items()) {
                const ComponentFields::Setter* setter =
                    ComponentFields::Find(item.component->GetType(), name);
                if (!setter) {
                    Console::LogError(Format("Template {0}: {1} has no field {2}; it is left out",
                                             rootName, typeName, name));
                    continue;
                }
                if (!(*setter)(*item.component, FieldReader(&value, &build))) {
                    Console::LogError(Format(
                        "Template {0}: {1}.{2} has a value of the wrong kind; it is left out",
                        rootName, typeName, name));
                }
            }
        }
    }

private:
    // Each document has its own allocation, so its address holds when the vector grows during
    // recursion. Storing Json values directly would leave the pointers in pending dangling.
    std::vector<std::unique_ptr<Json>> _documents;

    std::shared_ptr<SceneObject> Fail(std::string message) {
        error = std::move(message);
        return nullptr;
    }

    bool OptionalString(const Json& node, const char* key, std::string& out) {
        // Cleared first because Node reuses one string for the name and the tag; an absent tag
        // must not read as the name.
        out.clear();
        auto it = node.find(key);
        if (it == node.end()) {
            return true;
        }
        if (!it->is_string()) {
            error = std::string("\"") + key + "\" is not a string";
            return false;
        }
        out = it->get<std::string>();
        return true;
    }

    bool Id(const Json& node, Object* object) {
        auto id = node.find("id");
        if (id == node.end()) {
            return true;
        }
        if (!id->is_number_integer()) {
            error = "\"id\" is not an integer";
            return false;
        }
        // Objects and components share one set of ids: an object with id 5 and a component with id
        // 5 in the same tree fail the build.
        if (!build.AddId(id->get<long long>(), object)) {
            error = Format("local id {0} is used twice", id->get<long long>());
            return false;
        }
        return true;
    }

    bool Placement(const Json& node, Transform& transform) {
        Json placement;
        if (!json::Section(node, "transform", false, placement, error)) {
            return false;
        }
        auto vector3 = [&](const char* key, auto apply) {
            auto it = placement.find(key);
            if (it == placement.end()) {
                return true;
            }
            auto v = json::Vector(*it);
            // The size is checked as well because json::Vector takes 2 to 4 numbers, so [1, 2]
            // would otherwise pass.
            if (!v || it->size() != 3) {
                error = std::string("\"") + key + "\" is not [x, y, z]";
                return false;
            }
            apply(Vector3(v->x, v->y, v->z));
            return true;
        };
        if (!vector3("position", [&](Vector3 v) { transform.SetLocalPosition(v); }) ||
            !vector3("euler", [&](Vector3 v) { transform.SetLocalEulerAngles(v); }) ||
            !vector3("scale", [&](Vector3 v) { transform.SetLocalScale(v); })) {
            return false;
        }
        // Comes after euler, so when a document gives both, the quaternion is the last one set.
        if (auto it = placement.find("rotation"); it != placement.end()) {
            auto v = json::Vector(*it);
            if (!v || it->size() != 4) {
                error = "\"rotation\" is not [x, y, z, w]";
                return false;
            }
            transform.SetLocalRotation(Quaternion(v->x, v->y, v->z, v->w));
        }
        return true;
    }

    bool AddComponentNode(const Json& node, SceneObject& object) {
        // The order matters: contains guards the const operator[], which must not be used with a
        // missing key.
        if (!node.is_object() || !node.contains("type") || !node["type"].is_string()) {
            error = "a component of " + object.Name() + " has no \"type\"";
            return false;
        }
        const std::string typeName = node["type"].get<std::string>();
        const Type* type = Type::Find(typeName);
        // Transform is refused because a new object already has one, which Placement has filled.
        if (!type || !type->IsA(engine::Component::StaticType()) ||
            type->IsA(Transform::StaticType()) || !type->CanCreate()) {
            Console::LogError(
                Format("Template {0}: {1} of {2} is not a component type; it is left out", rootName,
                       typeName, object.Name()));
            // Returning true keeps the rest of the tree. The id and fields of the skipped
            // component are not read.
            return true;
        }
        // The IsA test above is what makes this unchecked cast valid.
        auto created = std::static_pointer_cast<engine::Component>(type->CreateInstance());
        engine::Component* component = object.AddComponent(std::move(created));
        if (!component) {
            error = Format("{0} could not be added to {1}", typeName, object.Name());
            return false;
        }
        if (!Id(node, component)) {
            return false;
        }
        if (auto enabled = node.find("enabled"); enabled != node.end()) {
            auto* behaviour = Cast<Behaviour>(component);
            // An "enabled" on a component that is not a Behaviour fails the build, even when its
            // value is a boolean.
            if (!enabled->is_boolean() || !behaviour) {
                error = "\"enabled\" of " + typeName + " is not a boolean of a behaviour";
                return false;
            }
            behaviour->SetEnabled(enabled->get<bool>());
        }
        if (auto fields = node.find("fields"); fields != node.end()) {
            if (!fields->is_object()) {
                error = "\"fields\" of " + typeName + " is not an object";
                return false;
            }
            // Only queued here, since the fields may name ids that have not been read yet.
            pending.push_back({component, &*fields});
        }
        return true;
    }
};

}  // namespace

std::shared_ptr<SceneObject> SceneObjectTemplate::Build(std::string_view text, std::string& error) {
    auto doc = json::Parse(text, error);
    if (!doc) {
        return nullptr;
    }
    return Build(*doc, error);
}

std::shared_ptr<SceneObject> SceneObjectTemplate::Build(const nlohmann::json& doc,
                                                        std::string& error) {
    DeclareEngineFields();
    // Owns the documents that the queued fields point into, so ApplyFields has to run before it
    // goes out of scope.
    Builder builder;
    auto root = builder.Node(doc, 0);
    if (!root) {
        error = builder.error;
        return nullptr;
    }
    // Fields last, so that references to ids later in the document resolve.
    builder.ApplyFields();
    return root;
}

}  // namespace orv::engine
