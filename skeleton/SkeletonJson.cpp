/*
 * Turns skeleton JSON text into a SkeletonData, or into one error string for the first problem
 * met. ReadSkeletonJson parses the text and hands the tree to ReadDocument, which reads bones,
 * slots, events, skins and then animations. That order matters, because later sections name
 * earlier ones and the names become indices as they are read. The small typed accessors return a
 * default for an absent key and throw FormatError for a present key of the wrong kind. The
 * exception ends in ReadSkeletonJson, which then drops the half-filled data. Data read without
 * error still has to pass CheckSkeletonData before FinishSkeletonData gets the scale and the
 * atlas.
 */
#include "skeleton/SkeletonJson.h"

#include <algorithm>
#include <stdexcept>

#include "engine/json/JsonParse.h"
#include "skeleton/SkeletonCheck.h"

namespace orv::skeleton {

namespace {

using Json = nlohmann::ordered_json;

// Any malformed piece throws this; the reader turns it into its one error.
struct FormatError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Being marked noreturn lets callers use the value they just tested without an else branch, and
// lets ReadAttachment rely on a set pointer after its type branches.
[[noreturn]] void Fail(const std::string& reason) {
    throw FormatError(reason);
}

// For keys that have no default. The result refers into `object`, so it is valid only while the
// parsed document lives.
const Json& Member(const Json& object, const char* key, const std::string& where) {
    if (!object.is_object() || !object.contains(key)) {
        Fail(where + " lacks \"" + key + "\"");
    }
    // The const operator[] of the JSON library must not be given a missing key, which is why the
    // accessors test contains first.
    return object[key];
}

// The fallback stands in only for an absent key. A key that is there but does not convert to a
// finite float is an error, so a typing mistake in a value does not quietly become the default.
float Number(const Json& object, const char* key, float fallback, const std::string& where) {
    if (!object.is_object() || !object.contains(key)) {
        return fallback;
    }
    const auto value = engine::json::FiniteFloat(object[key]);
    if (!value) {
        Fail(where + ": \"" + key + "\" is not a number");
    }
    return *value;
}

int Integer(const Json& object, const char* key, int fallback, const std::string& where) {
    if (!object.is_object() || !object.contains(key)) {
        return fallback;
    }
    const auto value = engine::json::Integer(object[key]);
    // The range is tested before the cast, so 2147483648 is reported instead of being narrowed to
    // some other int.
    if (!value || *value < INT32_MIN || *value > INT32_MAX) {
        Fail(where + ": \"" + key + "\" is not an integer");
    }
    return static_cast<int>(*value);
}

// An absent key and an explicit "" both come back as an empty string. Callers build on that: an
// empty colour means white and an empty parent means a root bone. Where the difference matters, as
// for an event's string, the caller tests contains itself.
std::string Text(const Json& object, const char* key, const std::string& where) {
    if (!object.is_object() || !object.contains(key)) {
        return {};
    }
    if (!object[key].is_string()) {
        Fail(where + ": \"" + key + "\" is not a string");
    }
    return object[key].get<std::string>();
}

const Json& List(const Json& object, const char* key, const std::string& where) {
    // Static because the function returns a reference: a local empty array would be gone before
    // the caller could loop over it.
    static const Json empty = Json::array();
    if (!object.is_object() || !object.contains(key)) {
        return empty;
    }
    if (!object[key].is_array()) {
        Fail(where + ": \"" + key + "\" is not a list");
    }
    return object[key];
}

const Json& Map(const Json& object, const char* key, const std::string& where) {
    // Static for the same reason as in List. Callers keep iterating over the reference after the
    // call has returned.
    static const Json empty = Json::object();
    if (!object.is_object() || !object.contains(key)) {
        return empty;
    }
    if (!object[key].is_object()) {
        Fail(where + ": \"" + key + "\" is not an object");
    }
    return object[key];
}

// "rrggbbaa" hexadecimal.
engine::Color ParseColor(const Json& object, const char* key, const std::string& where) {
    const std::string text = Text(object, key, where);
    if (text.empty()) {
        return {1.0f, 1.0f, 1.0f, 1.0f};
    }
    // Every character is checked before std::stoi sees it. On its own stoi would accept a sign or
    // leading blanks, and for text without digits it throws std::invalid_argument, which
    // ReadSkeletonJson does not catch.
    if (text.size() != 8 || text.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos) {
        Fail(where + ": colour \"" + text + "\" is not rrggbbaa");
    }
    float parts[4];
    for (int i = 0; i < 4; ++i) {
        // Two digits per channel, scaled to 0..1: "ff800040" gives 255/255 = 1, 128/255 = about
        // 0.502, 0 and 64/255 = about 0.251.
        parts[i] = static_cast<float>(std::stoi(text.substr(i * 2, 2), nullptr, 16)) / 255.0f;
    }
    return {parts[0], parts[1], parts[2], parts[3]};
}

// Converts the items in order and fails on the first one that is not a finite number. The length
// is left to the caller; ReadCurve, for one, tests for four items beforehand.
std::vector<float> Floats(const Json& list, const std::string& where) {
    std::vector<float> out;
    out.reserve(list.size());
    for (const auto& item : list) {
        const auto value = engine::json::FiniteFloat(item);
        if (!value) {
            Fail(where + ": a list holds something other than numbers");
        }
        out.push_back(*value);
    }
    return out;
}

std::vector<std::uint16_t> Indices(const Json& list, const std::string& where) {
    std::vector<std::uint16_t> out;
    out.reserve(list.size());
    for (const auto& item : list) {
        const auto value = engine::json::Integer(item);
        // Checked before the cast to 16 bits, where 65536 would wrap round to 0 and point at the
        // wrong vertex.
        if (!value || *value < 0 || *value > 65535) {
            Fail(where + ": a vertex index is not 0..65535");
        }
        out.push_back(static_cast<std::uint16_t>(*value));
    }
    return out;
}

// Searches the bones read so far. While the bone list itself is being read, this means a name
// resolves only if its bone stands earlier in the list.
int BoneIndex(const SkeletonData& data, const std::string& name, const std::string& where) {
    const int index = data.FindBoneIndex(name);
    if (index < 0) {
        Fail(where + ": no bone \"" + name + "\"");
    }
    return index;
}

int SlotIndex(const SkeletonData& data, const std::string& name, const std::string& where) {
    const int index = data.FindSlotIndex(name);
    if (index < 0) {
        Fail(where + ": no slot \"" + name + "\"");
    }
    return index;
}

// Builds one attachment of a skin. Mesh weights name bones, so `data` must already hold all of
// them. An entry without a "type" is a region, and one with an unknown type fails.
std::shared_ptr<Attachment> ReadAttachment(const SkeletonData& data, const std::string& name,
                                           const Json& json, const std::string& where) {
    const std::string type = json.contains("type") ? Text(json, "type", where) : "region";
    std::shared_ptr<Attachment> attachment;
    if (type == "region") {
        auto region = std::make_shared<RegionAttachment>(name);
        region->x = Number(json, "x", 0.0f, where);
        region->y = Number(json, "y", 0.0f, where);
        region->rotation = Number(json, "rotation", 0.0f, where);
        region->scaleX = Number(json, "scaleX", 1.0f, where);
        region->scaleY = Number(json, "scaleY", 1.0f, where);
        region->width = Number(json, "width", 0.0f, where);
        region->height = Number(json, "height", 0.0f, where);
        attachment = region;
    } else if (type == "mesh") {
        auto mesh = std::make_shared<MeshAttachment>(name);
        mesh->regionUVs = Floats(Member(json, "uvs", where), where);
        // Counts floats, not vertices: both UVs and world positions take two per vertex, so a mesh
        // of 4 vertices has 8 here.
        mesh->worldVerticesLength = static_cast<int>(mesh->regionUVs.size());
        // Weighted vertices are flattened into two lists. `bones` gets the number of influences
        // followed by their bone indices, and `vertices` gets x, y and weight for each influence.
        // With hip as bone 0 and leg as bone 1, the vertex [["hip",1,2,0.75],["leg",3,4,0.25]]
        // appends 2, 0, 1 to `bones` and 1, 2, 0.75, 3, 4, 0.25 to `vertices`. Readers must walk
        // both lists together, as influence counts may differ from vertex to vertex.
        if (json.contains("weights")) {
            for (const auto& vertex : List(json, "weights", where)) {
                if (!vertex.is_array() || vertex.empty()) {
                    Fail(where + ": each weighted vertex is a list of [bone, x, y, weight]");
                }
                mesh->bones.push_back(static_cast<int>(vertex.size()));
                for (const auto& influence : vertex) {
                    if (!influence.is_array() || influence.size() != 4 ||
                        !influence[0].is_string()) {
                        Fail(where + ": an influence is [bone, x, y, weight]");
                    }
                    mesh->bones.push_back(BoneIndex(data, influence[0].get<std::string>(), where));
                    // The three numbers are put in a temporary array so that Floats applies the
                    // same finite-number check as for the plain lists.
                    const auto values =
                        Floats(Json::array({influence[1], influence[2], influence[3]}), where);
                    mesh->vertices.insert(mesh->vertices.end(), values.begin(), values.end());
                }
            }
        } else {
            // Without weights the list is taken as it stands and `bones` stays empty.
            mesh->vertices = Floats(Member(json, "vertices", where), where);
        }
        mesh->triangles = Indices(Member(json, "triangles", where), where);
        mesh->edges = Indices(List(json, "edges", where), where);
        mesh->hullLength = Integer(json, "hull", 0, where);
        mesh->width = Number(json, "width", 0.0f, where);
        mesh->height = Number(json, "height", 0.0f, where);
        attachment = mesh;
    } else {
        Fail(where + ": unknown attachment type \"" + type + "\"");
    }
    // Common to both types, and read once the branches have created the object.
    attachment->path = Text(json, "path", where);
    attachment->color = ParseColor(json, "color", where);
    return attachment;
}

// A key without a curve and one marked "linear" both give a default Curve. Any other string is an
// error, as is a list that does not have exactly four items.
Curve ReadCurve(const Json& key, const std::string& where) {
    if (!key.contains("curve")) {
        return {};
    }
    const auto& curve = key["curve"];
    if (curve.is_string()) {
        const auto text = curve.get<std::string>();
        if (text == "linear") {
            return {};
        }
        if (text == "stepped") {
            return {CurveType::Stepped};
        }
        Fail(where + ": curve \"" + text + "\" is not linear, stepped or [cx1, cy1, cx2, cy2]");
    }
    if (!curve.is_array() || curve.size() != 4) {
        Fail(where + ": a Bézier curve is [cx1, cy1, cx2, cy2]");
    }
    const auto points = Floats(curve, where);
    return Curve::Bezier(points[0], points[1], points[2], points[3]);
}

// Also the guard for the whole key. The accessors treat a non-object like an object without the
// key, so a stray number in a key list would otherwise read as a key full of defaults.
float KeyTime(const Json& key, const std::string& where) {
    if (!key.is_object()) {
        Fail(where + ": a key is not an object");
    }
    return Number(key, "time", 0.0f, where);
}

// Fills three lists side by side: one time and one curve per key, and a flat run of values whose
// stride depends on the type, namely 1 for rotate, 2 for translate, scale and shear, and 4 for
// colour. The third scale key thus has its values at positions 4 and 5. `target` is a slot index
// for colour and a bone index for the other types. Keys keep the order they have in the document.
CurveTimeline ReadCurveTimeline(TimelineType type, int target, const Json& keys,
                                const std::string& where) {
    CurveTimeline timeline;
    timeline.type = type;
    timeline.target = target;
    for (const auto& key : keys) {
        timeline.times.push_back(KeyTime(key, where));
        switch (type) {
            case TimelineType::Rotate:
                timeline.values.push_back(Number(key, "angle", 0.0f, where));
                break;
            // A missing axis is 1 for scale, where 0 would collapse the bone; the types below use
            // 0. A scale key holding only "x": 2 stores 2, 1.
            case TimelineType::Scale:
                timeline.values.push_back(Number(key, "x", 1.0f, where));
                timeline.values.push_back(Number(key, "y", 1.0f, where));
                break;
            case TimelineType::Translate:
            case TimelineType::Shear:
                timeline.values.push_back(Number(key, "x", 0.0f, where));
                timeline.values.push_back(Number(key, "y", 0.0f, where));
                break;
            case TimelineType::Color: {
                const auto color = ParseColor(key, "color", where);
                timeline.values.insert(timeline.values.end(), {color.r, color.g, color.b, color.a});
                break;
            }
        }
        timeline.curves.push_back(ReadCurve(key, where));
    }
    return timeline;
}

// Resolves bone, slot and event names against `data`, so those three lists must be complete before
// the first animation is read.
Animation ReadAnimation(const SkeletonData& data, const std::string& name, const Json& json) {
    const std::string where = "animation \"" + name + "\"";
    Animation animation;
    animation.name = name;
    // The table, not the document, sets the order in which a bone's timelines are added: rotate,
    // translate, scale, shear. Keys that are not in it are ignored.
    static const std::pair<const char*, TimelineType> kBoneTimelines[] = {
        {"rotate", TimelineType::Rotate},
        {"translate", TimelineType::Translate},
        {"scale", TimelineType::Scale},
        {"shear", TimelineType::Shear},
    };
    for (const auto& [boneName, timelines] : Map(json, "bones", where).items()) {
        const int bone = BoneIndex(data, boneName, where);
        for (const auto& [key, type] : kBoneTimelines) {
            const auto& keys = List(timelines, key, where);
            // An empty list adds no timeline, so each curve timeline made here has at least one
            // key.
            if (!keys.empty()) {
                animation.curves.push_back(ReadCurveTimeline(type, bone, keys, where));
            }
        }
    }
    for (const auto& [slotName, timelines] : Map(json, "slots", where).items()) {
        const int slot = SlotIndex(data, slotName, where);
        const auto& colorKeys = List(timelines, "color", where);
        if (!colorKeys.empty()) {
            animation.curves.push_back(
                ReadCurveTimeline(TimelineType::Color, slot, colorKeys, where));
        }
        const auto& attachmentKeys = List(timelines, "attachment", where);
        if (!attachmentKeys.empty()) {
            AttachmentTimeline timeline;
            timeline.slot = slot;
            for (const auto& key : attachmentKeys) {
                timeline.times.push_back(KeyTime(key, where));
                // A key without a name is kept, with an empty string, so `times` and `names` stay
                // equally long.
                timeline.names.push_back(Text(key, "name", where));
            }
            animation.attachments.push_back(std::move(timeline));
        }
    }
    // Each key stores a list of slot indices in the order its names are given. A key without
    // "order" stores an empty list, which keeps `times` and `orders` in step.
    for (const auto& key : List(json, "drawOrder", where)) {
        animation.drawOrder.times.push_back(KeyTime(key, where));
        std::vector<int> order;
        for (const auto& slotName : List(key, "order", where)) {
            if (!slotName.is_string()) {
                Fail(where + ": a draw order lists slot names");
            }
            order.push_back(SlotIndex(data, slotName.get<std::string>(), where));
        }
        animation.drawOrder.orders.push_back(std::move(order));
    }
    for (const auto& key : List(json, "events", where)) {
        EventKey event;
        event.time = KeyTime(key, where);
        const std::string eventName = Text(key, "name", where);
        event.event = data.FindEventIndex(eventName);
        if (event.event < 0) {
            Fail(where + ": no event \"" + eventName + "\"");
        }
        // The event's own values are the defaults of its keys, each field by itself: a key that
        // gives only "int" keeps the float and the string of the definition. The index has been
        // tested above, so this access is within the list.
        const EventData& defaults = data.events[event.event];
        event.intValue = Integer(key, "int", defaults.intValue, where);
        event.floatValue = Number(key, "float", defaults.floatValue, where);
        // Asks contains instead of testing for an empty Text, so that a key can replace a default
        // string with "".
        event.stringValue =
            key.contains("string") ? Text(key, "string", where) : defaults.stringValue;
        animation.events.push_back(std::move(event));
    }
    // Puts the keys in time order while those with equal times keep their order in the document: a
    // at 0.5, b at 0.2 and c at 0.5 become b, a, c. A plain sort could swap a and c.
    std::stable_sort(animation.events.begin(), animation.events.end(),
                     [](const EventKey& a, const EventKey& b) { return a.time < b.time; });
    // Comes last because it works from the finished animation.
    animation.duration = animation.ComputeDuration();
    return animation;
}

// Appends to `data` as it goes, so a throw part of the way leaves it incomplete, and the caller
// must then discard it.
void ReadDocument(const Json& root, SkeletonData& data) {
    if (!root.is_object()) {
        Fail("the document is not an object");
    }
    data.name = Text(root, "name", "skeleton");
    for (const auto& json : List(root, "bones", "skeleton")) {
        BoneData bone;
        bone.name = Text(json, "name", "a bone");
        const std::string where = "bone \"" + bone.name + "\"";
        // The bone is added only at the end of the loop body, so the search sees just the earlier
        // ones and does not find the bone itself.
        if (bone.name.empty() || data.FindBoneIndex(bone.name) >= 0) {
            Fail(where + " has no name or a name already used");
        }
        const std::string parent = Text(json, "parent", where);
        // A parent has to be listed before its children, which gives every parent a lower index
        // than its child: hip at 0, then leg at 1 with parent 0. It also rules out cycles and a
        // bone that is its own parent. -1 marks a root.
        bone.parent = parent.empty() ? -1 : BoneIndex(data, parent, where);
        bone.length = Number(json, "length", 0.0f, where);
        bone.x = Number(json, "x", 0.0f, where);
        bone.y = Number(json, "y", 0.0f, where);
        bone.rotation = Number(json, "rotation", 0.0f, where);
        bone.scaleX = Number(json, "scaleX", 1.0f, where);
        bone.scaleY = Number(json, "scaleY", 1.0f, where);
        bone.shearX = Number(json, "shearX", 0.0f, where);
        bone.shearY = Number(json, "shearY", 0.0f, where);
        data.bones.push_back(std::move(bone));
    }
    for (const auto& json : List(root, "slots", "skeleton")) {
        SlotData slot;
        slot.name = Text(json, "name", "a slot");
        const std::string where = "slot \"" + slot.name + "\"";
        if (slot.name.empty() || data.FindSlotIndex(slot.name) >= 0) {
            Fail(where + " has no name or a name already used");
        }
        // Bone names are never empty, so a slot that leaves out "bone" fails here too.
        slot.bone = BoneIndex(data, Text(json, "bone", where), where);
        slot.color = ParseColor(json, "color", where);
        // Kept as a name, because the skins that hold the attachments are read later.
        slot.attachmentName = Text(json, "attachment", where);
        data.slots.push_back(std::move(slot));
    }
    for (const auto& json : List(root, "events", "skeleton")) {
        EventData event;
        event.name = Text(json, "name", "an event");
        const std::string where = "event \"" + event.name + "\"";
        if (event.name.empty() || data.FindEventIndex(event.name) >= 0) {
            Fail(where + " has no name or a name already used");
        }
        event.intValue = Integer(json, "int", 0, where);
        event.floatValue = Number(json, "float", 0.0f, where);
        event.stringValue = Text(json, "string", where);
        data.events.push_back(std::move(event));
    }
    for (const auto& json : List(root, "skins", "skeleton")) {
        Skin skin(Text(json, "name", "a skin"));
        const std::string where = "skin \"" + skin.Name() + "\"";
        // Two levels of names: the outer key is a slot, which must exist, and the inner key is the
        // name under which the skin files the attachment for that slot.
        for (const auto& [slotName, attachments] : Map(json, "attachments", where).items()) {
            const int slot = SlotIndex(data, slotName, where);
            if (!attachments.is_object()) {
                Fail(where + ": slot \"" + slotName + "\" does not hold an object");
            }
            for (const auto& [name, attachment] : attachments.items()) {
                skin.SetAttachment(slot, name,
                                   ReadAttachment(data, name, attachment,
                                                  where + ", attachment \"" + name + "\""));
            }
        }
        data.skins.push_back(std::move(skin));
    }
    for (const auto& [name, json] : Map(root, "animations", "skeleton").items()) {
        if (data.FindAnimation(name)) {
            Fail("animation \"" + name + "\" is defined twice");
        }
        data.animations.push_back(ReadAnimation(data, name, json));
    }
}

}  // namespace

// The readers above store lengths just as they are written, and `scale` is used only in the final
// step. Every failure returns null with the reason in `error`, prefixed once with "skeleton JSON:
// ".
std::shared_ptr<SkeletonData> ReadSkeletonJson(std::string_view text, std::string& error,
                                               float scale, const Atlas* atlas) {
    std::string parseError;
    const auto root = engine::json::ParseBounded<Json>(text, parseError);
    if (!root) {
        error = "skeleton JSON: " + parseError;
        return nullptr;
    }
    auto data = std::make_shared<SkeletonData>();
    try {
        ReadDocument(*root, *data);
    } catch (const FormatError& failure) {
        error = std::string("skeleton JSON: ") + failure.what();
        return nullptr;
    } catch (const nlohmann::json::exception& failure) {
        error = std::string("skeleton JSON: ") + failure.what();
        return nullptr;
    }
    // Has to run before FinishSkeletonData, so that scaling and atlas binding see only data that
    // passed. The check writes its own reason into `error`, and the prefix is put in front
    // afterwards.
    if (!CheckSkeletonData(*data, error)) {
        error = "skeleton JSON: " + error;
        return nullptr;
    }
    FinishSkeletonData(*data, scale, atlas);
    return data;
}

}  // namespace orv::skeleton
