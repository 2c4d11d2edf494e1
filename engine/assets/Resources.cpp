/*
 * Finds an asset by path and type in three steps: the table of loaded objects, then files in the
 * package, then the registered defaults. The process-wide State owns what Load decodes and what
 * KeepLoose takes over, while callers of Load get raw pointers. UnloadAsset and UnloadUnusedAssets
 * take entries out of those tables before destroying the objects.
 */
#include "engine/assets/Resources.h"

#include <map>
#include <utility>
#include <vector>

#include "engine/Application.h"
#include "engine/Console.h"
#include "engine/Format.h"
#include "engine/assets/AssetBundle.h"
#include "engine/assets/AssetDecoders.h"
#include "engine/package/EntryPath.h"
#include "engine/package/Files.h"
#include "engine/scene/Component.h"
#include "engine/scene/SceneObject.h"

namespace orv::engine {

namespace {

// The loaded key uses the requested type's name, not the asset's own, so one path asked for as two
// types is decoded twice and gives two objects.
struct State {
    // (path, type name) -> asset
    std::map<std::pair<std::string, std::string>, std::shared_ptr<Object>> loaded;
    std::vector<std::shared_ptr<Object>> loose;
    // path -> (extension, bytes)
    std::map<std::string, std::pair<std::string, std::string>, std::less<>> defaults;
};

State& TheState() {
    static State state;
    return state;
}

}  // namespace

std::string Resources::Root() {
    return Application::streamingAssetsPath + "/Resources/";
}

Object* Resources::Load(std::string_view path, const Type& type) {
    auto normal = NormalizeEntry(path);
    if (!normal || normal->empty()) {
        Console::LogError(Format("Resources.Load: {0} is not a resource path", path));
        return nullptr;
    }
    State& state = TheState();
    auto key = std::make_pair(*normal, std::string(type.Name()));
    if (auto it = state.loaded.find(key); it != state.loaded.end()) {
        // An object destroyed elsewhere can still sit in the table; its entry is dropped and the
        // resource decoded anew.
        if (!it->second->Destroyed()) {
            return it->second.get();
        }
        state.loaded.erase(it);
    }
    std::string name = *normal;
    if (auto slash = name.rfind('/'); slash != std::string::npos) {
        name.erase(0, slash + 1);
    }
    auto decode = [&](const AssetDecoderEntry& decoder, Bytes bytes,
                      const std::string& extension) -> Object* {
        std::string error;
        auto asset = decoder.decode(name, Blob(std::move(bytes)), error);
        // A failed decode stores nothing, so a later Load tries again.
        if (!asset) {
            Console::LogError(
                Format("Resources.Load: cannot load {0}{1}: {2}", *normal, extension, error));
            return nullptr;
        }
        asset->SetName(name);
        Object* raw = asset.get();
        state.loaded[key] = std::move(asset);
        return raw;
    };
    const std::string base = Root() + *normal;
    for (const std::string& extension : AssetDecoders::Extensions()) {
        auto decoder = AssetDecoders::ForExtension(extension);
        // Checked before reading, so a file of another type at the same path does not hide a
        // matching one.
        if (!decoder || !decoder->type->IsA(type)) {
            continue;
        }
        auto bytes = Files::ReadAll(base + extension);
        if (!bytes) {
            continue;
        }
        // The first matching file that can be read decides the result: if it fails to decode,
        // neither another extension nor a default is tried.
        return decode(*decoder, std::move(*bytes), extension);
    }
    if (auto it = state.defaults.find(*normal); it != state.defaults.end()) {
        const auto& [extension, text] = it->second;
        auto decoder = AssetDecoders::ForExtension(extension);
        if (decoder && decoder->type->IsA(type)) {
            // Decodes a copy of the bytes, as the default must serve later loads too.
            return decode(*decoder, Bytes(text.begin(), text.end()), extension);
        }
    }
    return nullptr;
}

// The path must already be in the form NormalizeEntry gives, since Load searches with the
// normalized path. An object already loaded stays in use until it is unloaded.
void Resources::AddDefault(std::string path, std::string extension, std::string bytes) {
    TheState().defaults[std::move(path)] = {std::move(extension), std::move(bytes)};
}

void Resources::UnloadAsset(Object* asset) {
    if (!asset || asset->Destroyed()) {
        return;
    }
    if (asset->IsA<SceneObject>() || asset->IsA<Component>()) {
        Console::LogError(
            Format("Resources.UnloadAsset: {0} is a scene object or component; destroy it instead",
                   asset->Name()));
        return;
    }
    for (AssetBundle* bundle : AssetBundle::GetAllLoadedAssetBundles()) {
        if (bundle->Forget(asset)) {
            return;
        }
    }
    State& state = TheState();
    // Holds the object while its table entries go; erasing the last owner would leave asset
    // dangling before DestroyImmediate.
    std::shared_ptr<Object> owned;
    std::erase_if(state.loaded, [&](auto& item) {
        if (item.second.get() == asset) {
            owned = item.second;
            return true;
        }
        return false;
    });
    std::erase_if(state.loose, [&](auto& item) {
        if (item.get() == asset) {
            owned = item;
            return true;
        }
        return false;
    });
    Object::DestroyImmediate(asset);
}

void Resources::UnloadUnusedAssets() {
    State& state = TheState();
    std::vector<std::shared_ptr<Object>> freed;
    std::erase_if(state.loose, [&](auto& item) {
        // A count of 1 means this list is the only owner.
        if (item.use_count() == 1) {
            freed.push_back(std::move(item));
            return true;
        }
        return false;
    });
    // Destruction waits until the sweep is over, so nothing it triggers can change the list during
    // the iteration.
    for (auto& asset : freed) {
        Object::DestroyImmediate(asset.get());
    }
}

void Resources::KeepLoose(std::shared_ptr<Object> asset) {
    if (asset) {
        TheState().loose.push_back(std::move(asset));
    }
}

}  // namespace orv::engine
