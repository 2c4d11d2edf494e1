#pragma once
// An opened bundle file: its entry table and its bytes, and the assets loaded
// from it, which it owns. The engine keeps every opened bundle until it is
// unloaded; callers hold Ref<AssetBundle> (returned raw pointers are valid
// for the current call chain). Main thread only, except where noted.
//
// Locations are plain paths or package URLs ("jar:file://P!/assets/...").
// A file that is missing or not a well-formed bundle gives a null bundle and
// one error line on the engine console.

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/Bytes.h"
#include "engine/Object.h"
#include "engine/assets/AssetDecoders.h"
#include "engine/assets/BundleFormat.h"

namespace orv::engine {

class AssetBundleCreateRequest;
class AssetBundleRequest;

class AssetBundle final : public Object {
    ORV_TYPE(AssetBundle, Object)
public:
    AssetBundle() = default;
    AssetBundle(const AssetBundle&) = delete;
    ~AssetBundle() override;

    static AssetBundle* LoadFromFile(const std::string& location);
    // Reads and parses on the loading thread; see AssetBundleCreateRequest.
    static std::shared_ptr<AssetBundleCreateRequest> LoadFromFileAsync(const std::string& location);
    // `label` names the bundle in error lines and in FindLoaded.
    static AssetBundle* LoadFromMemory(Bytes bytes, const std::string& label = "memory");

    static std::vector<AssetBundle*> GetAllLoadedAssetBundles();
    // The loaded bundle whose location ends with the bundle path
    // ("ui/icons.bytes" finds ".../Bundles/Android/ui/icons.bytes"), or null.
    static AssetBundle* FindLoaded(std::string_view bundlePath);
    static void UnloadAllAssetBundles(bool unloadAllObjects);

    const std::string& Location() const { return _location; }

    // Entry names, lower case, in file order (a name stored under two types
    // is listed once).
    std::vector<std::string> GetAllAssetNames() const;
    bool Contains(std::string_view name) const;

    // The asset named `name` (any case) whose type is `type` or derives from
    // it; null, without a log line, when there is none. The same object is
    // returned until it is unloaded. A damaged blob logs an error and gives
    // null.
    Object* LoadAsset(std::string_view name, const Type& type);
    template <class T>
    T* LoadAsset(std::string_view name) {
        return static_cast<T*>(LoadAsset(name, T::StaticType()));
    }
    // Every asset of the type, in file order.
    std::vector<Object*> LoadAllAssets(const Type& type);
    // Decoding runs on the loading thread where the type allows it.
    std::shared_ptr<AssetBundleRequest> LoadAssetAsync(std::string_view name, const Type& type);
    std::shared_ptr<AssetBundleRequest> LoadAllAssetsAsync(const Type& type);

    // Closes the bundle. With unloadAllObjects its loaded assets are
    // destroyed too; without, they stay usable (owned by the engine until
    // Resources::UnloadUnusedAssets or Resources::UnloadAsset).
    void Unload(bool unloadAllObjects);

private:
    friend class AssetBundleCreateRequest;
    friend class AssetBundleRequest;
    friend class Resources;

    // Parsed file contents; made on any thread. Internal to the engine.
    struct Contents {
        std::string location;
        std::shared_ptr<const Bytes> bytes;
        std::vector<BundleEntry> entries;
    };
    // Reads and parses; nothing, with one error line logged, on failure.
    // Thread-safe.
    static std::shared_ptr<Contents> Read(const std::string& location);
    static std::shared_ptr<Contents> Parse(Bytes bytes, const std::string& location);
    // Registers an opened bundle. Main thread.
    static AssetBundle* Open(std::shared_ptr<Contents> contents);

    // The index of a matching entry, or -1.
    int FindEntry(std::string_view name, const Type& type) const;
    std::vector<int> EntriesOfType(const Type& type) const;
    const Contents* GetContents() const { return _contents.get(); }
    // The loaded asset of an entry, or null.
    Object* Loaded(int entry) const;
    // Keeps a decoded asset as the entry's (unless one was loaded meanwhile);
    // returns the entry's asset.
    Object* Adopt(int entry, std::shared_ptr<Object> asset);
    // Decodes an entry now (main thread).
    Object* LoadEntry(int entry);
    // Forgets a loaded asset (Resources::UnloadAsset); true when it was ours.
    bool Forget(Object* asset);

    static std::vector<std::shared_ptr<AssetBundle>>& OpenBundles();
    std::vector<std::shared_ptr<const AssetDecoderEntry>> _decoders;  // per entry, may be null

    std::string _location;
    std::shared_ptr<Contents> _contents;
    std::unordered_map<std::string, std::vector<int>> _byName;
    std::unordered_map<int, std::shared_ptr<Object>> _assets;
};

}  // namespace orv::engine
