/*
 * Turns a scene document into root templates plus a lighting description, and later turns that
 * description into usable lighting. Decode builds the roots through SceneObjectTemplate and reads
 * the lighting members with LightingReader, keeping asset references unresolved. ResolveLighting
 * then works on a copy of the stored values, so each call looks the references up afresh. A
 * failure during decoding gives null, and no partly built scene gets out.
 */
#include "engine/assets/SceneAsset.h"

#include "engine/assets/JsonValues.h"
#include "engine/assets/SceneObjectTemplate.h"
#include "engine/assets/Texture2D.h"

namespace orv::engine {

namespace {

using Json = nlohmann::json;

// Accepts an exact mode name or an integer from 1 to 3. The range check comes before the cast, so
// 0 or 4 gives nothing instead of an enum value outside the modes.
std::optional<FogMode> FogModeOf(const Json& value) {
    if (value.is_string()) {
        for (FogMode mode : {FogMode::Linear, FogMode::Exponential, FogMode::ExponentialSquared}) {
            if (value.get<std::string>() == FogModeName(mode)) {
                return mode;
            }
        }
        return std::nullopt;
    }
    auto number = json::Int32(value);
    if (number && *number >= 1 && *number <= 3) {
        return static_cast<FogMode>(*number);
    }
    return std::nullopt;
}

// Reads each present member into `out`; false with a message for a value of
// the wrong shape.
class LightingReader {
public:
    LightingReader(const Json& doc, std::string& error) : _doc(doc), _error(error) {}

    bool Bool(const char* key, bool& out) {
        return Read(key, out, [](const Json& v) -> std::optional<bool> {
            // Only JSON true and false pass; 0, 1 or "true" count as the wrong shape.
            return v.is_boolean() ? std::optional<bool>(v.get<bool>()) : std::nullopt;
        });
    }
    bool Float(const char* key, float& out) { return Read(key, out, json::Number); }
    bool ColorValue(const char* key, Color& out) { return Read(key, out, json::ColorValue); }
    bool Fog(const char* key, FogMode& out) { return Read(key, out, FogModeOf); }
    bool Reference(const Json& node, const char* key, AssetReference& out) {
        return Read(node, key, out, json::Reference);
    }
    bool Reference(const char* key, AssetReference& out) { return Reference(_doc, key, out); }

private:
    template <class T, class Convert>
    bool Read(const char* key, T& out, Convert convert) {
        return Read(_doc, key, out, convert);
    }
    template <class T, class Convert>
    bool Read(const Json& node, const char* key, T& out, Convert convert) {
        auto it = node.find(key);
        // An absent or null member succeeds and leaves out alone, so the default already in the
        // target stands: {"fogDensity": null} reads the same as no fogDensity.
        if (it == node.end() || it->is_null()) {
            return true;
        }
        auto value = convert(*it);
        if (!value) {
            _error = std::string("\"") + key + "\" has the wrong shape";
            return false;
        }
        out = *value;
        return true;
    }

    // Both members are references, so the document and the error string must outlive the reader.
    const Json& _doc;
    std::string& _error;
};

}  // namespace

std::shared_ptr<SceneAsset> SceneAsset::Decode(std::string_view name, std::string_view text,
                                               std::string& error) {
    auto doc = json::Parse(text, error);
    if (!doc) {
        return nullptr;
    }
    if (!doc->is_object()) {
        error = "a scene document must be an object";
        return nullptr;
    }
    auto scene = std::make_shared<SceneAsset>();
    scene->_sceneName = std::string(name);
    // Here a null is an error, unlike in the lighting members: a name that is present must be a
    // non-empty string.
    if (auto it = doc->find("name"); it != doc->end()) {
        if (!it->is_string() || it->get<std::string>().empty()) {
            error = "\"name\" must be a non-empty string";
            return nullptr;
        }
        scene->_sceneName = it->get<std::string>();
    }
    scene->SetName(scene->_sceneName);

    Json roots;
    if (!json::Section(*doc, "roots", true, roots, error)) {
        return nullptr;
    }
    // Checked before any template is built; 4096 roots pass and 4097 fail.
    if (roots.size() > kMaxRoots) {
        error = "more than " + std::to_string(kMaxRoots) + " root objects";
        return nullptr;
    }
    for (std::size_t i = 0; i < roots.size(); ++i) {
        // A separate string lets the message carry the index, as in "root 2: " followed by the
        // builder's reason.
        std::string rootError;
        auto root = SceneObjectTemplate::Build(roots[i], rootError);
        if (!root) {
            error = "root " + std::to_string(i) + ": " + rootError;
            return nullptr;
        }
        scene->_roots.push_back(std::move(root));
    }

    auto lightingIt = doc->find("lighting");
    // Leaves _lighting unset, so HasLighting is false. An empty object, {}, goes on instead and
    // gives lighting made of the defaults.
    if (lightingIt == doc->end() || lightingIt->is_null()) {
        return scene;
    }
    if (!lightingIt->is_object()) {
        error = "\"lighting\" is not an object";
        return nullptr;
    }
    LightingSource source;
    SceneLighting& v = source.values;
    LightingReader read(*lightingIt, error);
    // Evaluation stops at the first bad member, so error names that one. Values read before it sit
    // in the local source, which is dropped.
    if (!read.Bool("fog", v.fog) || !read.Fog("fogMode", v.fogMode) ||
        !read.ColorValue("fogColor", v.fogColor) || !read.Float("fogDensity", v.fogDensity) ||
        !read.Float("fogStartDistance", v.fogStartDistance) ||
        !read.Float("fogEndDistance", v.fogEndDistance) ||
        !read.ColorValue("ambientLight", v.ambientLight) ||
        !read.Reference("lightProbes", source.lightProbes) ||
        !read.Reference("reflection", source.reflection)) {
        return nullptr;
    }
    Json lightmaps;
    if (!json::Section(*lightingIt, "lightmaps", true, lightmaps, error)) {
        return nullptr;
    }
    if (lightmaps.size() > kMaxLightmaps) {
        error = "more than " + std::to_string(kMaxLightmaps) + " lightmaps";
        return nullptr;
    }
    for (const Json& entry : lightmaps) {
        if (!entry.is_object()) {
            error = "a lightmap is an object with \"color\" and \"shadowMask\"";
            return nullptr;
        }
        AssetReference color;
        AssetReference mask;
        // Either reference may be absent and then stays empty; the entry is still added, which
        // keeps the document's numbering.
        if (!read.Reference(entry, "color", color) || !read.Reference(entry, "shadowMask", mask)) {
            return nullptr;
        }
        source.lightmaps.emplace_back(std::move(color), std::move(mask));
    }
    scene->_lighting = std::move(source);
    return scene;
}

std::optional<SceneLighting> SceneAsset::ResolveLighting() const {
    if (!_lighting) {
        return std::nullopt;
    }
    // The stored values hold no lightmaps, probes or reflection; those are filled in on this copy
    // only.
    SceneLighting lighting = _lighting->values;
    auto texture = [](const AssetReference& ref) -> Ref<Texture2D> {
        return ref.Empty() ? nullptr : Cast<Texture2D>(ref.Resolve(Texture2D::StaticType()));
    };
    for (const auto& [color, mask] : _lighting->lightmaps) {
        // The middle member is left empty. An entry is added even when both textures are null, so
        // lightmap 3 of the document is also lightmap 3 here.
        lighting.lightmaps.push_back({texture(color), {}, texture(mask)});
    }
    if (!_lighting->lightProbes.Empty()) {
        lighting.lightProbes =
            Cast<LightProbes>(_lighting->lightProbes.Resolve(LightProbes::StaticType()));
    }
    if (!_lighting->reflection.Empty()) {
        lighting.reflection = Cast<Cubemap>(_lighting->reflection.Resolve(Cubemap::StaticType()));
    }
    return lighting;
}

}  // namespace orv::engine
