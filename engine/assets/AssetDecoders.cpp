/*
 * Keeps one process-wide table that ties each asset type to its decode function and its source
 * extensions. The registry fills itself with the engine's types on first use, and Register adds to
 * or replaces them. Lookups scan the table in registration order under its mutex and hand out
 * shared pointers to constant entries. The mutex is released before a caller decodes, so a slow
 * decode does not block other lookups.
 */
#include "engine/assets/AssetDecoders.h"

#include <mutex>

#include "engine/anim/ClipDocument.h"
#include "engine/assets/AssetBundleManifest.h"
#include "engine/assets/AudioClip.h"
#include "engine/assets/BundleFormat.h"
#include "engine/assets/Material.h"
#include "engine/assets/SceneAsset.h"
#include "engine/assets/SceneObjectTemplate.h"
#include "engine/assets/Shader.h"
#include "engine/assets/Sprite.h"
#include "engine/assets/TextAsset.h"
#include "engine/assets/Texture2D.h"
#include "engine/render/Cubemap.h"
#include "engine/render/LightProbes.h"
#include "engine/render/MeshDocument.h"
#include "engine/text/Font.h"

namespace orv::engine {

namespace {

using EntryPtr = std::shared_ptr<const AssetDecoderEntry>;

// `entries` is a plain list because its order matters: when two types claim one extension, the
// earlier entry is found first.
struct Registry {
    std::mutex mutex;
    std::vector<EntryPtr> entries;

    // These entries go through Add directly, without the normalising done in Register, so their
    // extensions must be written in lower case with the dot. No lock is taken, as nothing else can
    // reach the registry until its construction ends.
    Registry() {
        // Text is the catch-all type: the blob is wrapped as it is and no error is reported from
        // here.
        Add({&TextAsset::StaticType(),
             [](std::string_view, const Blob& blob, std::string&) -> std::shared_ptr<Object> {
                 return std::make_shared<TextAsset>(blob);
             },
             true,
             {".txt", ".bytes", ".json", ".lua", ".xml", ".csv", ".yaml", ".html"}});
        // In this decoder and those like it, the pointer cast keeps null as null, so a failed
        // decode reaches the caller with its reason in `error`.
        Add({&Texture2D::StaticType(),
             [](std::string_view, const Blob& blob, std::string& error) {
                 return std::static_pointer_cast<Object>(Texture2D::Decode(blob.Span(), error));
             },
             true,
             {".png", ".jpg", ".jpeg"}});
        Add({&AudioClip::StaticType(),
             [](std::string_view, const Blob& blob, std::string& error) {
                 return std::static_pointer_cast<Object>(AudioClip::Decode(blob, error));
             },
             true,
             {".wav", ".ogg", ".flac"}});
        Add({&Font::StaticType(),
             [](std::string_view, const Blob& blob, std::string& error) {
                 return std::static_pointer_cast<Object>(Font::Decode(blob, error));
             },
             true,
             {".ttf", ".otf"}});
        Add({&Material::StaticType(),
             [](std::string_view, const Blob& blob, std::string& error) {
                 return std::static_pointer_cast<Object>(Material::Decode(blob.Text(), error));
             },
             true,
             {".mat"}});
        Add({&Shader::StaticType(),
             [](std::string_view, const Blob& blob, std::string& error) {
                 return std::static_pointer_cast<Object>(Shader::Decode(blob.Text(), error));
             },
             true,
             {".shader"}});
        Add({&Sprite::StaticType(),
             [](std::string_view, const Blob& blob, std::string& error) {
                 return std::static_pointer_cast<Object>(Sprite::Decode(blob.Text(), error));
             },
             true,
             {".sprite"}});
        Add({&Mesh::StaticType(),
             [](std::string_view, const Blob& blob, std::string& error) {
                 return std::static_pointer_cast<Object>(MeshDocument::Decode(blob.Text(), error));
             },
             true,
             {".mesh"}});
        // The clip decoder also receives the entry name, which most of the others ignore.
        Add({&AnimationClip::StaticType(),
             [](std::string_view name, const Blob& blob, std::string& error) {
                 return std::static_pointer_cast<Object>(
                     ClipDocument::Decode(blob.Text(), name, error));
             },
             true,
             {".anim"}});
        // With no extensions, a source file cannot be mapped to this type; it is reached through
        // the type name stored in a bundle entry.
        Add({&AssetBundleManifest::StaticType(),
             [](std::string_view, const Blob& blob, std::string& error) {
                 return std::static_pointer_cast<Object>(
                     AssetBundleManifest::Decode(blob.Text(), error));
             },
             true,
             {}});
        // Templates build scene objects, whose components may be any class.
        Add({&SceneObject::StaticType(),
             [](std::string_view, const Blob& blob, std::string& error) {
                 return std::static_pointer_cast<Object>(
                     SceneObjectTemplate::Build(blob.Text(), error));
             },
             false,
             {".prefab"}});
        // Marked for the main thread: AssetBundleRequest leaves such an entry out of its job and
        // decodes it when the request finishes.
        Add({&SceneAsset::StaticType(),
             [](std::string_view name, const Blob& blob, std::string& error) {
                 return std::static_pointer_cast<Object>(
                     SceneAsset::Decode(name, blob.Text(), error));
             },
             false,
             {".scene"}});
        Add({&LightProbes::StaticType(),
             [](std::string_view, const Blob& blob, std::string& error) {
                 return std::static_pointer_cast<Object>(LightProbes::Decode(blob.Text(), error));
             },
             true,
             {".probes"}});
        Add({&Cubemap::StaticType(),
             [](std::string_view, const Blob& blob, std::string& error) {
                 return std::static_pointer_cast<Object>(Cubemap::Decode(blob.Span(), error));
             },
             true,
             {".cubemap"}});
    }

    // The caller holds the mutex, except during construction. Replacing happens in place, so the
    // type keeps its rank in extension lookups. The old entry object is swapped out, not modified,
    // so a bundle opened earlier keeps the decoder it found then.
    void Add(AssetDecoderEntry entry) {
        for (auto& existing : entries) {
            if (existing->type == entry.type) {
                existing = std::make_shared<const AssetDecoderEntry>(std::move(entry));
                return;
            }
        }
        entries.push_back(std::make_shared<const AssetDecoderEntry>(std::move(entry)));
    }
};

// Built on the first call, so code that registers during static initialisation finds it ready. The
// language runs the construction once even if several threads arrive together.
Registry& TheRegistry() {
    static Registry registry;
    return registry;
}

// Brings both spellings to one form: "PNG" and ".PNG" become ".png". An empty string stays empty
// and gains no dot.
std::string NormalizeExtension(std::string_view extension) {
    std::string ext = LowerAscii(extension);
    if (!ext.empty() && ext[0] != '.') {
        ext.insert(ext.begin(), '.');
    }
    return ext;
}

}  // namespace

// `entry.type` must be set, because Find reads the name of each registered type. The extensions
// are normalised before locking, since `entry` is still private to this call.
void AssetDecoders::Register(AssetDecoderEntry entry) {
    for (auto& ext : entry.extensions) {
        ext = NormalizeExtension(ext);
    }
    Registry& registry = TheRegistry();
    std::lock_guard lock(registry.mutex);
    registry.Add(std::move(entry));
}

// The comparison is exact, including case. A returned entry stays usable after its type is
// registered again, because the caller shares ownership of it.
std::shared_ptr<const AssetDecoderEntry> AssetDecoders::Find(std::string_view typeName) {
    Registry& registry = TheRegistry();
    std::lock_guard lock(registry.mutex);
    for (auto& entry : registry.entries) {
        if (typeName == entry->type->Name()) {
            return entry;
        }
    }
    return nullptr;
}

std::shared_ptr<const AssetDecoderEntry> AssetDecoders::ForExtension(std::string_view extension) {
    std::string ext = NormalizeExtension(extension);
    Registry& registry = TheRegistry();
    std::lock_guard lock(registry.mutex);
    for (auto& entry : registry.entries) {
        for (auto& candidate : entry->extensions) {
            if (candidate == ext) {
                return entry;
            }
        }
    }
    return nullptr;
}

// Takes no lock itself, because ForExtension locks the same mutex and std::mutex cannot be locked
// twice by one thread.
std::string AssetDecoders::TypeNameForFile(std::string_view fileName) {
    auto dot = fileName.rfind('.');
    auto slash = fileName.find_last_of("/\\");
    // The dot has to belong to the file name, not to a folder. "a.b/readme" has its last dot at 1
    // and its slash at 3, so it falls through to TextAsset. "ui/Icon.PNG" passes ".PNG" on and is
    // matched as ".png".
    if (dot != std::string_view::npos && (slash == std::string_view::npos || dot > slash)) {
        if (auto entry = ForExtension(fileName.substr(dot))) {
            return entry->type->Name();
        }
    }
    return TextAsset::StaticType().Name();
}

// Copies the strings while locked, so the result does not change with later registrations. An
// extension claimed by two types appears twice.
std::vector<std::string> AssetDecoders::Extensions() {
    Registry& registry = TheRegistry();
    std::lock_guard lock(registry.mutex);
    std::vector<std::string> out;
    for (auto& entry : registry.entries) {
        out.insert(out.end(), entry->extensions.begin(), entry->extensions.end());
    }
    return out;
}

}  // namespace orv::engine
