/*
 * Bundles open in two stages: Read and Parse turn a location or raw bytes into Contents without
 * touching shared state, then Open builds the lookup tables and puts the bundle in the OpenBundles
 * list, which owns it. An asset load goes from name and type to an entry index, then through that
 * entry's decoder, and the result is cached in _assets under the index. Synchronous and
 * asynchronous loads both end in Adopt, so an entry has one live object at a time. Unload takes
 * the bundle off the list and either destroys the cached assets or hands them to Resources.
 */
#include "engine/assets/AssetBundle.h"

#include <algorithm>
#include <unordered_set>

#include "engine/Console.h"
#include "engine/DispatchScope.h"
#include "engine/Format.h"
#include "engine/assets/AssetRequests.h"
#include "engine/assets/Resources.h"
#include "engine/assets/Shader.h"
#include "engine/package/Files.h"
#include "engine/scene/SceneObject.h"

namespace orv::engine {

std::vector<std::shared_ptr<AssetBundle>>& AssetBundle::OpenBundles() {
    static std::vector<std::shared_ptr<AssetBundle>> bundles;
    return bundles;
}

AssetBundle::~AssetBundle() = default;

// ParseBundle runs while `bytes` is still in place; only then is the buffer moved into shared
// ownership. Entries locate their data by offset and size, so the move leaves them valid.
std::shared_ptr<AssetBundle::Contents> AssetBundle::Parse(Bytes bytes,
                                                          const std::string& location) {
    std::string error;
    auto entries = ParseBundle(bytes, error);
    if (!entries) {
        Console::LogError(Format("AssetBundle: cannot open {0}: {1}", location, error));
        return nullptr;
    }
    auto contents = std::make_shared<Contents>();
    contents->location = location;
    contents->bytes = std::make_shared<const Bytes>(std::move(bytes));
    contents->entries = std::move(*entries);
    return contents;
}

std::shared_ptr<AssetBundle::Contents> AssetBundle::Read(const std::string& location) {
    if (!Files::IsFile(location)) {
        Console::LogError(Format("AssetBundle: cannot open {0}: no such file", location));
        return nullptr;
    }
    auto bytes = Files::ReadAll(location);
    if (!bytes) {
        Console::LogError(
            Format("AssetBundle: cannot open {0}: the file cannot be read", location));
        return nullptr;
    }
    return Parse(std::move(*bytes), location);
}

// Null contents pass straight through as a null bundle, which lets the loaders chain Read or Parse
// into Open without checking; the failure has been logged by then.
AssetBundle* AssetBundle::Open(std::shared_ptr<Contents> contents) {
    if (!contents) {
        return nullptr;
    }
    auto bundle = std::make_shared<AssetBundle>();
    bundle->_location = contents->location;
    std::string_view name = bundle->_location;
    // The object name is the part after the last separator: "Bundles/ui/icons.bytes" becomes
    // "icons.bytes". A location without a separator is used whole.
    if (auto slash = name.find_last_of("/\\"); slash != std::string_view::npos) {
        name.remove_prefix(slash + 1);
    }
    bundle->SetName(std::string(name));
    const auto& entries = contents->entries;
    bundle->_decoders.reserve(entries.size());
    // _decoders runs parallel to the entry table, and _byName lists the indices sharing a name in
    // file order. A type with no registered decoder leaves a null slot, which the type lookups
    // skip.
    for (int i = 0; i < static_cast<int>(entries.size()); ++i) {
        bundle->_byName[entries[i].name].push_back(i);
        bundle->_decoders.push_back(AssetDecoders::Find(entries[i].type));
    }
    bundle->_contents = std::move(contents);
    OpenBundles().push_back(bundle);
    return bundle.get();
}

AssetBundle* AssetBundle::LoadFromFile(const std::string& location) {
    return Open(Read(location));
}

AssetBundle* AssetBundle::LoadFromMemory(Bytes bytes, const std::string& label) {
    return Open(Parse(std::move(bytes), label));
}

std::shared_ptr<AssetBundleCreateRequest> AssetBundle::LoadFromFileAsync(
    const std::string& location) {
    return std::make_shared<AssetBundleCreateRequest>(location);
}

std::vector<AssetBundle*> AssetBundle::GetAllLoadedAssetBundles() {
    std::vector<AssetBundle*> out;
    for (auto& bundle : OpenBundles()) {
        out.push_back(bundle.get());
    }
    return out;
}

AssetBundle* AssetBundle::FindLoaded(std::string_view bundlePath) {
    if (bundlePath.empty()) {
        return nullptr;
    }
    // A suffix match must start right after a separator. For "ui/icons.bytes" (14 characters), the
    // location "gui/icons.bytes" (15) has 'g' at index 0, so it is rejected. The index cannot go
    // below zero, because equal strings are accepted by the first test. With several matches, the
    // bundle opened first wins.
    for (auto& bundle : OpenBundles()) {
        std::string_view location = bundle->_location;
        if (location == bundlePath ||
            (location.ends_with(bundlePath) &&
             (location[location.size() - bundlePath.size() - 1] == '/' ||
              location[location.size() - bundlePath.size() - 1] == '\\'))) {
            return bundle.get();
        }
    }
    return nullptr;
}

void AssetBundle::UnloadAllAssetBundles(bool unloadAllObjects) {
    // Iterates over a copy, because each Unload erases its bundle from the live list and would
    // invalidate the loop's iterators.
    auto bundles = OpenBundles();
    for (auto& bundle : bundles) {
        bundle->Unload(unloadAllObjects);
    }
}

std::vector<std::string> AssetBundle::GetAllAssetNames() const {
    std::vector<std::string> names;
    if (!_contents) {
        return names;
    }
    // The views point into the entry names, which stay put for the whole call.
    std::unordered_set<std::string_view> seen;
    for (const BundleEntry& entry : _contents->entries) {
        if (seen.insert(entry.name).second) {
            names.push_back(entry.name);
        }
    }
    return names;
}

bool AssetBundle::Contains(std::string_view name) const {
    return _byName.count(LowerAscii(name)) > 0;
}

// Returns the first entry in file order that has the name and a fitting type. If entries 3 and 4
// share a name and the type of entry 3 does not fit, the result is 4.
int AssetBundle::FindEntry(std::string_view name, const Type& type) const {
    auto it = _byName.find(LowerAscii(name));
    if (it == _byName.end()) {
        return -1;
    }
    for (int index : it->second) {
        if (_decoders[index] && _decoders[index]->type->IsA(type)) {
            return index;
        }
    }
    return -1;
}

std::vector<int> AssetBundle::EntriesOfType(const Type& type) const {
    std::vector<int> out;
    for (int i = 0; i < static_cast<int>(_decoders.size()); ++i) {
        if (_decoders[i] && _decoders[i]->type->IsA(type)) {
            out.push_back(i);
        }
    }
    return out;
}

// A destroyed asset still in the map counts as not loaded, so the next load decodes the entry
// again and overwrites the slot.
Object* AssetBundle::Loaded(int entry) const {
    auto it = _assets.find(entry);
    if (it == _assets.end() || it->second->Destroyed()) {
        return nullptr;
    }
    return it->second.get();
}

Object* AssetBundle::Adopt(int entry, std::shared_ptr<Object> asset) {
    // An asset loaded while a job was decoding the same entry wins, and the newcomer is dropped.
    // Pointers already handed out thus keep naming the entry's asset.
    if (Object* existing = Loaded(entry)) {
        return existing;
    }
    if (!asset) {
        return nullptr;
    }
    // A shader is known by the name its document gives (materials and the
    // shader cache look it up by that name); other assets by their entry.
    if (!asset->IsA<Shader>()) {
        asset->SetName(_contents->entries[entry].name);
    }
    // Taken before the move, which leaves `asset` null.
    Object* raw = asset.get();
    _assets[entry] = std::move(asset);
    return raw;
}

// Expects an index from FindEntry or EntriesOfType, since those yield entries with a decoder and
// _decoders[entry] is not checked here. A failure is not remembered: the next call decodes again
// and logs again.
Object* AssetBundle::LoadEntry(int entry) {
    // The -1 of a failed lookup ends here quietly. The contents check matters after Unload, which
    // leaves _decoders filled, so EntriesOfType can still return indices.
    if (entry < 0 || !_contents) {
        return nullptr;
    }
    if (Object* existing = Loaded(entry)) {
        return existing;
    }
    const BundleEntry& info = _contents->entries[entry];
    std::string error;
    Blob blob(_contents->bytes, info.offset, info.size);
    auto asset = _decoders[entry]->decode(info.name, blob, error);
    if (!asset) {
        Console::LogError(Format("AssetBundle {0}: cannot load {1} ({2}): {3}", _location,
                                 info.name, info.type, error));
        return nullptr;
    }
    return Adopt(entry, std::move(asset));
}

Object* AssetBundle::LoadAsset(std::string_view name, const Type& type) {
    return LoadEntry(FindEntry(name, type));
}

std::vector<Object*> AssetBundle::LoadAllAssets(const Type& type) {
    std::vector<Object*> out;
    for (int entry : EntriesOfType(type)) {
        // An entry that fails to decode is left out, so the result can be shorter than the list of
        // matching entries.
        if (Object* asset = LoadEntry(entry)) {
            out.push_back(asset);
        }
    }
    return out;
}

std::shared_ptr<AssetBundleRequest> AssetBundle::LoadAssetAsync(std::string_view name,
                                                                const Type& type) {
    return std::make_shared<AssetBundleRequest>(this, std::string(name), type, false);
}

std::shared_ptr<AssetBundleRequest> AssetBundle::LoadAllAssetsAsync(const Type& type) {
    // The name is ignored when the last argument is true.
    return std::make_shared<AssetBundleRequest>(this, std::string(), type, true);
}

bool AssetBundle::Forget(Object* asset) {
    for (auto it = _assets.begin(); it != _assets.end(); ++it) {
        if (it->second.get() == asset) {
            // Ownership moves to a local before the erase, so the object outlives its map slot
            // until DestroyImmediate returns. A later load of the entry decodes a new object.
            auto owned = std::move(it->second);
            _assets.erase(it);
            Object::DestroyImmediate(owned.get());
            return true;
        }
    }
    return false;
}

void AssetBundle::Unload(bool unloadAllObjects) {
    if (Destroyed()) {
        return;
    }
    // The open list may hold the last owning pointer; without `self` the erase below could delete
    // the bundle in the middle of this method.
    auto self = std::static_pointer_cast<AssetBundle>(shared_from_this());
    DispatchScope::Park(*this);
    auto& bundles = OpenBundles();
    std::erase(bundles, self);
    // The assets are moved to a local map so that _assets is already empty while they are
    // destroyed or handed over. The clear gives the moved-from map a definite state.
    auto assets = std::move(_assets);
    _assets.clear();
    for (auto& [entry, asset] : assets) {
        if (unloadAllObjects) {
            Object::DestroyImmediate(asset.get());
        } else if (!asset->Destroyed()) {
            // Resources takes over ownership here. Assets already destroyed are not passed on and
            // go away with the local map.
            Resources::KeepLoose(std::move(asset));
        }
    }
    // Releases this bundle's share of the bytes; a decoding job that holds its own share can still
    // finish.
    _contents.reset();
    _byName.clear();
    MarkDestroyed();
}

}  // namespace orv::engine
