/*
 * Turns JSON text into a SceneData in two stages. Decode checks shapes and stores plain values,
 * but keeps asset references as unresolved records in _pending; ResolveReferences later looks them
 * up and fills the Ref fields. This keeps asset lookup, which depends on the loaded bundles, out
 * of decoding. RegisterAsset makes Decode reachable through the asset registry, and Release
 * empties the resolved fields as well as anything still pending.
 */
#include "render/scene/SceneData.h"

#include "engine/assets/AssetDecoders.h"
#include "engine/assets/JsonValues.h"

namespace orv::render {

namespace {

using Json = nlohmann::json;
using engine::AssetReference;

// Accepts a mode by its name or as a number from 1 to 3. The cast checks nothing itself, so the
// range test must precede it; 4 gives an empty result.
std::optional<engine::FogMode> FogModeOf(const Json& value) {
    using engine::FogMode;
    for (FogMode mode : {FogMode::Linear, FogMode::Exponential, FogMode::ExponentialSquared}) {
        if (value.is_string() && value.get<std::string>() == engine::FogModeName(mode)) {
            return mode;
        }
    }
    auto number = engine::json::Int32(value);
    if (number && *number >= 1 && *number <= 3) {
        return static_cast<FogMode>(*number);
    }
    return std::nullopt;
}

// Reads members of one document and puts the reason for a failure in `error`. It keeps references
// to both, so they must outlive it.
class Reader {
public:
    Reader(const Json& doc, std::string& error) : _doc(doc), _error(error) {}

    // Each reads a present, non-null member; false with a message for one
    // of the wrong shape.
    template <class T, class Convert>
    bool Member(const Json& node, const char* key, T& out, Convert convert) {
        auto it = node.find(key);
        if (it == node.end() || it->is_null()) {
            // An absent or null member leaves `out` untouched, which is how fields keep their
            // defaults: without "FogEndDistance" the end distance stays 300.
            return true;
        }
        auto value = convert(*it);
        if (!value) {
            return Fail(std::string("\"") + key + "\" has the wrong shape");
        }
        out = static_cast<T>(*value);
        return true;
    }
    template <class T, class Convert>
    bool Member(const char* key, T& out, Convert convert) {
        return Member(_doc, key, out, convert);
    }

    // An array of references (null entries stay empty); false when absent
    // only through `present`.
    bool References(const char* key, std::vector<AssetReference>& out, bool* present = nullptr) {
        auto it = _doc.find(key);
        if (it == _doc.end() || it->is_null()) {
            return true;
        }
        // The size is tested before the loop, so an oversized array is refused before any entry is
        // stored.
        if (!it->is_array() || it->size() > SceneData::kMaxLightmaps) {
            return Fail(std::string("\"") + key + "\" is not an array of at most " +
                        std::to_string(SceneData::kMaxLightmaps) + " references");
        }
        // An empty array counts as present too: "ShadowMasks": [] sets HasShadowMasks with no
        // masks behind it, so users of the flag must also check the index.
        if (present) {
            *present = true;
        }
        for (const Json& entry : *it) {
            if (entry.is_null()) {
                // The empty entry keeps positions aligned: in [null, x], x stays at index 1, the
                // slot that a LightmapIndex of 1 refers to.
                out.emplace_back();
                continue;
            }
            auto reference = engine::json::Reference(entry);
            if (!reference) {
                return Fail(std::string("\"") + key + "\" holds something that is no reference");
            }
            out.push_back(std::move(*reference));
        }
        return true;
    }

    bool Fail(std::string message) {
        _error = std::move(message);
        return false;
    }

private:
    const Json& _doc;
    std::string& _error;
};

std::optional<bool> BoolOf(const Json& v) {
    return v.is_boolean() ? std::optional<bool>(v.get<bool>()) : std::nullopt;
}

}  // namespace

std::shared_ptr<SceneData> SceneData::Decode(std::string_view text, std::string& error) {
    auto doc = engine::json::Parse(text, error);
    if (!doc) {
        return nullptr;
    }
    if (!doc->is_object()) {
        error = "scene data must be an object";
        return nullptr;
    }
    auto data = std::make_shared<SceneData>();
    Pending pending;
    Reader read(*doc, error);
    using engine::json::ColorValue;
    using engine::json::Number;
    using engine::json::Reference;
    // The chain stops at the first member that fails, so `error` keeps that member's message, and
    // the partly filled object is dropped.
    if (!read.Member("Fog", data->Fog, BoolOf) ||
        !read.Member("FogColor", data->FogColor, ColorValue) ||
        !read.Member("AmbientLight", data->AmbientLight, ColorValue) ||
        !read.Member("FogDensity", data->FogDensity, Number) ||
        !read.Member("FogMode", data->FogMode, FogModeOf) ||
        !read.Member("FogStartDistance", data->FogStartDistance, Number) ||
        !read.Member("FogEndDistance", data->FogEndDistance, Number) ||
        !read.Member("BackgroundColor", data->BackgroundColor, ColorValue) ||
        !read.Member("LightProbes", pending.probes, Reference) ||
        !read.Member("RelectionProb", pending.reflection, Reference) ||
        !read.References("LightmapColors", pending.colors) ||
        !read.References("ShadowMasks", pending.masks, &data->HasShadowMasks)) {
        return nullptr;
    }
    auto refs = doc->find("RendererRefs");
    if (refs != doc->end() && !refs->is_null()) {
        // Checked before the reserve below, so the document cannot ask for more than
        // kMaxRendererRefs records of memory.
        if (!refs->is_array() || refs->size() > kMaxRendererRefs) {
            error = "\"RendererRefs\" is not an array of at most " +
                    std::to_string(kMaxRendererRefs) + " records";
            return nullptr;
        }
        data->RendererRefs.reserve(refs->size());
        for (const Json& entry : *refs) {
            RendererRef ref;
            if (!entry.is_object() ||
                !read.Member(entry, "RendererIndex", ref.RendererIndex, engine::json::Int32) ||
                !read.Member(entry, "LightmapIndex", ref.LightmapIndex, engine::json::Int32) ||
                !read.Member(entry, "LightmapOffsetScale", ref.LightmapOffsetScale,
                             [](const Json& v) { return engine::json::Vector(v); })) {
                // Member writes a message whenever it fails, so an empty `error` here means the
                // entry was not an object.
                if (error.empty()) {
                    error = "a renderer reference is not an object";
                }
                return nullptr;
            }
            data->RendererRefs.push_back(ref);
        }
    }
    // Reached only when the whole document was read; from here on ResolveReferences has something
    // to resolve.
    data->_pending = std::move(pending);
    return data;
}

void SceneData::RegisterAsset() {
    if (engine::AssetDecoders::Find(StaticType().Name())) {
        return;
    }
    engine::AssetDecoders::Register(
        {&StaticType(),
         [](std::string_view, const engine::Blob& blob, std::string& error) {
             return std::static_pointer_cast<engine::Object>(Decode(blob.Text(), error));
         },
         true,
         {".scenedata"}});
}

void SceneData::ResolveReferences() {
    if (!_pending) {
        return;
    }
    // Taken out and reset before resolving, so another call finds nothing pending and cannot
    // append the same textures twice.
    Pending pending = std::move(*_pending);
    _pending.reset();
    auto texture = [](const AssetReference& ref) -> engine::Ref<engine::Texture2D> {
        return ref.Empty()
                   ? nullptr
                   : engine::Cast<engine::Texture2D>(ref.Resolve(engine::Texture2D::StaticType()));
    };
    // An empty reference still appends an empty Ref, so three entries with a null in the middle
    // give three slots in the document's order.
    for (const AssetReference& ref : pending.colors) {
        LightmapColors.push_back(texture(ref));
    }
    for (const AssetReference& ref : pending.masks) {
        ShadowMasks.push_back(texture(ref));
    }
    if (!pending.probes.Empty()) {
        LightProbes = engine::Cast<engine::LightProbes>(
            pending.probes.Resolve(engine::LightProbes::StaticType()));
    }
    if (!pending.reflection.Empty()) {
        RelectionProb = engine::Cast<engine::Cubemap>(
            pending.reflection.Resolve(engine::Cubemap::StaticType()));
    }
}

void SceneData::Release() {
    // Unresolved references go too; otherwise a later ResolveReferences would refill the fields
    // cleared here. Fog, ambient and background values are kept.
    _pending.reset();
    ShadowMasks.clear();
    HasShadowMasks = false;
    LightProbes.Reset();
    LightmapColors.clear();
    RendererRefs.clear();
    RelectionProb.Reset();
}

}  // namespace orv::render
