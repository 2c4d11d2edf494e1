/*
 * Converts animation clips from and to JSON text. Decode checks each member as it goes, fills a
 * fresh clip through SetCurve and AddEvent, and gives up at the first bad member with a null
 * result, so a half-filled clip is not handed out. Encode writes the layout that Decode reads,
 * with enum values as plain integers. The two hold no shared mutable state; the running key count
 * lives in one Decode call and is passed to ReadKeys by reference.
 */
#include "engine/anim/ClipDocument.h"

#include <nlohmann/json.hpp>

#include "engine/Format.h"
#include "engine/json/JsonParse.h"

namespace orv::engine {

namespace {

using Json = nlohmann::json;

// These names must match the property table that SetCurve searches, or an encoded clip would not
// decode again. The final return only serves a value outside the enum.
const char* ChannelName(TransformChannel channel) {
    switch (channel) {
        case TransformChannel::LocalPosition:
            return "localPosition";
        case TransformChannel::LocalRotation:
            return "localRotation";
        case TransformChannel::LocalScale:
            return "localScale";
        case TransformChannel::LocalEulerAngles:
            return "localEulerAngles";
    }
    return "localPosition";
}

// Returns false so that a check can set the error and leave in one statement.
bool Fail(std::string& error, std::string message) {
    error = std::move(message);
    return false;
}

bool ReadKeys(const Json& keys, AnimationCurve& curve, std::size_t& total, std::string& error) {
    if (!keys.is_array()) {
        return Fail(error, "\"keys\" of a curve is not an array");
    }
    // total runs across all curves of the document, so the limit holds for the whole clip and not
    // per curve. It is tested before reserve, so an oversized array is refused before memory is
    // taken for it.
    total += keys.size();
    if (total > ClipDocument::kMaxKeys) {
        return Fail(error, Format("the clip has more than {0} keys", ClipDocument::kMaxKeys));
    }
    std::vector<Keyframe> frames;
    frames.reserve(keys.size());
    for (const Json& key : keys) {
        if (!key.is_array() || key.size() < 2 || key.size() > 5) {
            return Fail(error, "a key is not [time, value, inTangent, outTangent, interpolation]");
        }
        // Missing tangents stay 0: the key [0.5, 2] becomes time 0.5, value 2, both tangents 0 and
        // linear interpolation.
        float parts[4] = {0, 0, 0, 0};
        for (std::size_t i = 0; i < std::min<std::size_t>(key.size(), 4); ++i) {
            auto number = json::FiniteFloat(key[i]);
            if (!number) {
                return Fail(error, "a key holds something that is not a finite number");
            }
            parts[i] = *number;
        }
        // A key without a fifth element is linear here, unlike a default Keyframe, which is
        // Hermite.
        Keyframe frame{parts[0], parts[1], parts[2], parts[3], KeyInterpolation::Linear};
        if (key.size() == 5) {
            auto mode = json::Integer(key[4]);
            // The range test has to come before the cast, since it is what keeps the value within
            // the enum.
            if (!mode || *mode < 0 || *mode > 2) {
                return Fail(error, "a key's interpolation is not 0, 1 or 2");
            }
            frame.interpolation = static_cast<KeyInterpolation>(*mode);
        }
        frames.push_back(frame);
    }
    // The constructor sorts the keys, so the document may list them in any order; of two keys with
    // the same time the later one wins. curve is assigned only when every key was good.
    curve = AnimationCurve(std::move(frames));
    return true;
}

}  // namespace

std::shared_ptr<AnimationClip> ClipDocument::Decode(std::string_view text,
                                                    std::string_view fallbackName,
                                                    std::string& error) {
    // On failure the error text is left as ParseBounded set it.
    auto doc = json::ParseBounded(text, error);
    if (!doc) {
        return nullptr;
    }
    if (!doc->is_object()) {
        error = "a clip document is a JSON object";
        return nullptr;
    }
    auto clip = std::make_shared<AnimationClip>();
    std::string name(fallbackName);
    if (auto it = doc->find("name"); it != doc->end()) {
        if (!it->is_string()) {
            error = "\"name\" is not a string";
            return nullptr;
        }
        name = it->get<std::string>();
    }
    clip->SetName(name);
    // An absent member counts as success and leaves out untouched, so frameRate keeps the clip's
    // default of 30. A negative or non-finite value fails the whole document.
    auto number = [&](const char* key, float& out) {
        auto it = doc->find(key);
        if (it == doc->end()) {
            return true;
        }
        auto value = json::FiniteFloat(*it);
        if (!value || *value < 0.0f) {
            return Fail(error, Format("\"{0}\" is not a number 0 or more", key));
        }
        out = *value;
        return true;
    };
    // Kept apart from the clip's own length, which SetCurve raises below; the larger one wins at
    // the end. A "length" of 1 with a last key at 1.5 gives 1.5, while a "length" of 3 stays 3.
    float length = 0.0f;
    if (!number("length", length) || !number("frameRate", clip->frameRate)) {
        return nullptr;
    }
    if (auto it = doc->find("wrapMode"); it != doc->end()) {
        auto mode = json::Integer(*it);
        // The valid values are not contiguous, so each is tested by itself before the cast.
        if (!mode || (*mode != 1 && *mode != 2 && *mode != 8)) {
            error = "\"wrapMode\" is not 1, 2 or 8";
            return nullptr;
        }
        clip->wrapMode = static_cast<WrapMode>(*mode);
    }
    if (auto it = doc->find("legacy"); it != doc->end()) {
        if (!it->is_boolean()) {
            error = "\"legacy\" is not a boolean";
            return nullptr;
        }
        clip->legacy = it->get<bool>();
    }
    if (auto it = doc->find("curves"); it != doc->end()) {
        if (!it->is_array() || it->size() > kMaxCurves) {
            error = Format("\"curves\" is not an array of at most {0} curves", kMaxCurves);
            return nullptr;
        }
        // One counter for all curves; ReadKeys adds to it on each pass.
        std::size_t keys = 0;
        for (const Json& entry : *it) {
            // The order of the tests matters: entry is const, and nlohmann's const operator[]
            // requires the key to exist, so contains must come first.
            if (!entry.is_object() || !entry.contains("path") || !entry["path"].is_string() ||
                !entry.contains("property") || !entry["property"].is_string() ||
                !entry.contains("keys")) {
                error = "a curve needs \"path\", \"property\" and \"keys\"";
                return nullptr;
            }
            AnimationCurve curve;
            if (!ReadKeys(entry["keys"], curve, keys, error)) {
                return nullptr;
            }
            const std::string property = entry["property"].get<std::string>();
            // SetCurve is the only check of the property name, so both share one list of
            // properties. A repeated path and property replaces the earlier curve without an
            // error.
            if (!clip->SetCurve(entry["path"].get<std::string>(), property, std::move(curve))) {
                error = "a curve animates an unknown property " + property;
                return nullptr;
            }
        }
    }
    if (auto it = doc->find("events"); it != doc->end()) {
        if (!it->is_array() || it->size() > kMaxEvents) {
            error = Format("\"events\" is not an array of at most {0} events", kMaxEvents);
            return nullptr;
        }
        for (const Json& entry : *it) {
            // An entry that is not an object, or has no "time", yields nullopt and meets the same
            // error as a bad number.
            auto time = entry.is_object() && entry.contains("time")
                            ? json::FiniteFloat(entry["time"])
                            : std::nullopt;
            if (!time || !entry.contains("functionName") || !entry["functionName"].is_string()) {
                error = "an event needs a \"time\" and a \"functionName\"";
                return nullptr;
            }
            AnimationEvent event{*time, entry["functionName"].get<std::string>(), {}};
            // Optional: without it the parameter stays empty, but a value of another type is still
            // an error.
            if (auto parameter = entry.find("stringParameter"); parameter != entry.end()) {
                if (!parameter->is_string()) {
                    error = "an event's \"stringParameter\" is not a string";
                    return nullptr;
                }
                event.stringParameter = parameter->get<std::string>();
            }
            // AddEvent sorts by time, so the order in the document matters only between events of
            // equal time.
            clip->AddEvent(std::move(event));
        }
    }
    // The curves may have grown it; an explicit length is kept when longer.
    clip->length = std::max(clip->length, length);
    return clip;
}

// Writes every member, including those at their defaults. dump throws when a string is not valid
// UTF-8, so names and paths must be UTF-8.
std::string ClipDocument::Encode(const AnimationClip& clip) {
    Json doc = Json::object();
    doc["name"] = clip.Name();
    doc["length"] = clip.length;
    doc["wrapMode"] = static_cast<int>(clip.wrapMode);
    doc["frameRate"] = clip.frameRate;
    doc["legacy"] = clip.legacy;
    // A reference into doc, so the push_back calls below fill the document directly; events works
    // the same way.
    Json& curves = doc["curves"] = Json::array();
    static constexpr const char* kComponents = "xyzw";
    for (const CurveBinding& binding : clip.curves()) {
        Json keys = Json::array();
        for (const Keyframe& k : binding.curve.keys()) {
            // The list does not consist of pairs starting with a string, so nlohmann makes it an
            // array; the curve and event lists below do, and become objects.
            keys.push_back(
                {k.time, k.value, k.inTangent, k.outTangent, static_cast<int>(k.interpolation)});
        }
        curves.push_back({{"path", binding.path},
                          {"property", std::string(ChannelName(binding.channel)) + "." +
                                           kComponents[binding.component]},
                          {"keys", std::move(keys)}});
    }
    Json& events = doc["events"] = Json::array();
    for (const AnimationEvent& e : clip.events()) {
        events.push_back({{"time", e.time},
                          {"functionName", e.functionName},
                          {"stringParameter", e.stringParameter}});
    }
    return doc.dump();
}

}  // namespace orv::engine
