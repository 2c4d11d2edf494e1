#pragma once
// The base of every loader: one shared loader per key (loader class, result
// type, url), synchronous or asynchronous loading behind Start, reference
// counts, and delayed disposal.
//
// References: AutoNew (each concrete class's Loader) retains the loader once;
// the caller gives that reference back exactly once, with Release or through
// a Dependency record. A loader released to zero stays in the cache pool,
// parked in a least-recently-used list, until a collection disposes the
// oldest parked loaders beyond a threshold set from the device memory; a
// request made before then revives it. A failed or abandoned loader is
// disposed when it finishes; a disposed loader is never handed out again.
//
// The pools own their loaders; a std::shared_ptr returned by AutoNew keeps a
// loader readable after it has been disposed. Main thread only.

#include <array>
#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/Event.h"
#include "engine/Object.h"
#include "engine/ScriptCallSite.h"
#include "res/loader/LoaderTypes.h"

namespace orv {

class AbstractLoader : public engine::Object {
    ORV_TYPE(AbstractLoader, engine::Object)
public:
    using UrlMap = std::unordered_map<std::string, std::shared_ptr<AbstractLoader>>;

    AbstractLoader() = default;
    AbstractLoader(const AbstractLoader&) = delete;
    ~AbstractLoader() override = default;

    // ---- class-wide -------------------------------------------------------

    // The loader of class T for (url, type), created in the pool of its mode
    // when neither the cache pool nor that pool has one; retained once and
    // taken off the parked lists. Never started. Null (with an error line)
    // for an empty url.
    template <class T>
    static std::shared_ptr<T> AutoNew(const std::string& url, const engine::Type& type,
                                      orv::LoaderMode loaderMode) {
        return std::static_pointer_cast<T>(
            AutoNewOf(T::StaticType(), &Make<T>, url, type, loaderMode));
    }
    // The same for a loader class named at run time (scripts); the class must
    // be default-constructible.
    static std::shared_ptr<AbstractLoader> AutoNew(const engine::Type& loaderClass,
                                                   const std::string& url, const engine::Type& type,
                                                   orv::LoaderMode loaderMode);

    // The finished loader of class T for (url, type), retained once and taken
    // off the parked lists as AutoNew hands it out; null (nothing retained)
    // when there is none. The cache-hit path, without a loader start.
    template <class T>
    static std::shared_ptr<T> TakeCacheLoader(const std::string& url, const engine::Type& type) {
        return std::static_pointer_cast<T>(TakeCacheLoader(T::StaticType(), url, type));
    }
    static std::shared_ptr<AbstractLoader> TakeCacheLoader(const engine::Type& loaderClass,
                                                           const std::string& url,
                                                           const engine::Type& type);
    // The finished loader of class T for (url, type), not retained; null when
    // there is none or url is empty.
    template <class T>
    static std::shared_ptr<T> GetCacheLoader(const std::string& url, const engine::Type& type) {
        return std::static_pointer_cast<T>(
            GetTmpLoader(T::StaticType(), url, orv::Pool::Cache, type));
    }
    static std::shared_ptr<AbstractLoader> GetCacheLoader(const engine::Type& loaderClass,
                                                          const std::string& url,
                                                          const engine::Type& type) {
        return GetTmpLoader(loaderClass, url, orv::Pool::Cache, type);
    }
    template <class T>
    static std::shared_ptr<T> GetTmpLoader(const std::string& url, orv::Pool pool,
                                           const engine::Type& type) {
        return std::static_pointer_cast<T>(GetTmpLoader(T::StaticType(), url, pool, type));
    }
    static std::shared_ptr<AbstractLoader> GetTmpLoader(const engine::Type& loaderClass,
                                                        const std::string& url, orv::Pool pool,
                                                        const engine::Type& type);
    // The url map of (pool, loader class, result type), created if missing.
    static UrlMap& GetTypeDict(orv::Pool pool, const engine::Type& loaderClass,
                               const engine::Type& resultType);

    // Thresholds from the device memory; identifiers start again at 1.
    static void InitDisposeThreshold();
    // The periodic collection: at the first call, then every GCIntervalTime
    // seconds of game time. Called every frame.
    static void CheckGCCollect();
    // Collects now and restarts the interval.
    static void ForceGCCollect();
    // ForceGCCollect, the web image cache's reset (the hook), then the engine
    // unloads every asset nothing references.
    static void DisposeUnusedLoaders();
    // Set by the layer that has the web images.
    static void SetWebImageReset(std::function<void()> reset) { _webImageReset = std::move(reset); }
    // Destroys every loader and forgets all state (restart).
    static void ReleaseAll();
    // Force-disposes every loader of one pool and empties it.
    static void ReleasePool(orv::Pool pool);
    // Release, or force-dispose, the cache-pool loader a successful record
    // names; null or unsuccessful records, or no such loader: nothing.
    static void ReleaseByDependency(const orv::Dependency* dependency);
    static void ForceDisposeByDependency(const orv::Dependency* dependency);
    // Whether the configuration keeps the bundle cached for good.
    static bool IsNeedCached(const std::string& url);

    static float GCIntervalTime() { return 600.0f; }
    // How many parked loaders a collection keeps.
    static inline std::int32_t LoaderDisposeThreshold = 100;
    static inline std::int32_t ABLoaderDisposeThreshold = 15;

    // Parked loaders now (non-bundle, bundle).
    static std::size_t UnusedLoaderCount() { return _lruList.size(); }
    static std::size_t UnusedABLoaderCount() { return _abLruList.size(); }

    // ---- per loader -------------------------------------------------------

    virtual float Progress() const { return _progress; }
    virtual void SetProgress(float progress) { _progress = progress; }
    virtual const std::string& Desc() const { return _desc; }
    // Raises SetDescEvent with the new text.
    virtual void SetDesc(const std::string& desc);

    virtual void Init(const std::string& url, const engine::Type& type, orv::LoaderMode loaderMode);
    // Begins loading, or reports a finished load to the callbacks at once.
    void Start();
    // Called once, in the order added, when loading ends (or at once from
    // Start when it has ended). Null is ignored.
    void AddCallback(LoaderDelgate callback);
    void Retain() {
        ++_refCount;
        if (ServingScriptHolds()) {
            _acquiredBy.push_back(engine::ScriptCallSite::Describe());
        }
    }
    // Open in the bindings through which a script takes loader references
    // for itself (it is handed the loader and gives the reference back) or
    // gives them back: the leak report counts those references, with the
    // script lines that took them. References taken for the framework (a
    // holder's, a cache's, a synchronous load that keeps its reference), or
    // by a script callback the call runs meanwhile, are not the script's.
    class ScriptHolds {
    public:
        ScriptHolds() : _previous(_scriptDepth) { _scriptDepth = engine::ScriptCallSite::Depth(); }
        ~ScriptHolds() { _scriptDepth = _previous; }
        ScriptHolds(const ScriptHolds&) = delete;
        ScriptHolds& operator=(const ScriptHolds&) = delete;

    private:
        int _previous;
    };
    // A script handed one of its references to a holder (ReleaseOnDestroy):
    // it is the holder's now.
    void ScriptHandsOver() {
        if (ServingScriptHolds() && !_acquiredBy.empty()) {
            _acquiredBy.pop_back();
        }
    }
    // Gives one reference back. With gcNow a loader reaching zero is disposed
    // at once instead of being parked.
    virtual void Release(bool gcNow);
    virtual void Release() { Release(false); }
    // A record naming this loader; asked of an unfinished loader it logs an
    // error and the record holds nothing.
    orv::Dependency ToDependency() const;
    void ReleaseDependency(const orv::Dependency* dependency);
    void ReleaseDependencies();
    void Dispose();
    // Frees the loaded object without touching the pools or the dependencies
    // (everything is being torn down).
    void ForceDispose();
    void OnError() { Dispose(); }
    void OnDebug(engine::Object* resultObj) { (void)resultObj; }

    std::uint32_t UID() const { return _uid; }
    const std::string& Url() const { return _url; }
    // The result type of the key.
    const engine::Type* Type() const { return _type; }
    orv::LoaderMode GetLoaderMode() const { return _loaderMode; }
    std::int32_t RefCount() const { return _refCount; }
    // One record per reference a script holds (ScriptHolds): the script
    // lines that took it, oldest first. References given back through a
    // script take the newest record with them.
    const std::vector<std::string>& AcquiredBy() const { return _acquiredBy; }
    // Every loader of every pool.
    static void ForEachLoader(const std::function<void(AbstractLoader&)>& visit);
    orv::Pool GetPool() const { return _pool; }
    // The held record of one dependency (asset loaders: their bundle).
    std::optional<orv::Dependency>& GetDependency() { return _dependency; }
    // The held records of several (bundle loaders: their direct dependencies).
    std::vector<orv::Dependency>& Dependencies() { return _dependencies; }
    bool IsLoading() const { return _isLoading; }
    bool IsCompleted() const { return _isCompleted; }
    bool IsError() const { return _isError; }
    bool IsAbandon() const { return _isAbandon; }
    bool IsDisposed() const { return _isDisposed; }
    bool IsSuccess() const { return _isCompleted && !_isError; }
    bool IsTrulySuccess() const { return IsSuccess() && !_isAbandon; }
    // The loaded thing; null before completion, after a failure, or once its
    // owner has freed it.
    engine::Object* ResultObject() const { return _resultObject.Get(); }
    float InitTiming() const { return _initTiming; }
    float FinishTiming() const { return _finishTiming; }
    float FinishUsedTime() const { return _isCompleted ? _finishTiming - _initTiming : -1.0f; }

    Event<void(const std::string&)> SetDescEvent;
    Event<void()> DisposeEvent;

protected:
    virtual void Load() {}
    virtual void LoadAsync() {}
    // Derived loaders call this once when loading ends; null means failure.
    virtual void OnFinish(engine::Object* resultObj);
    virtual void OnReadyDisposed() {}
    // Frees the loaded object.
    virtual void DoDispose() {}
    // Bundle loaders park in their own list and may be kept cached for good.
    virtual bool IsBundleLoader() const { return false; }

private:
    using ClassMap =
        std::unordered_map<const engine::Type*, std::unordered_map<const engine::Type*, UrlMap>>;
    using LruList = std::list<AbstractLoader*>;
    using ParkedMap = std::unordered_map<AbstractLoader*, LruList::iterator>;

    template <class T>
    static std::shared_ptr<AbstractLoader> Make() {
        return std::make_shared<T>();
    }
    static std::shared_ptr<AbstractLoader> AutoNewOf(const engine::Type& loaderClass,
                                                     std::shared_ptr<AbstractLoader> (*make)(),
                                                     const std::string& url,
                                                     const engine::Type& type,
                                                     orv::LoaderMode loaderMode);
    static UrlMap* FindTypeDict(orv::Pool pool, const engine::Type* loaderClass,
                                const engine::Type* resultType);
    // The cache-pool loader with this loader's key, other than this one.
    AbstractLoader* CacheTwin() const;
    std::shared_ptr<AbstractLoader> Self();
    static bool ServingScriptHolds() {
        return engine::ScriptCallSite::Current() && engine::ScriptCallSite::Depth() == _scriptDepth;
    }
    // Hands this loader's script records to the twin it merged into.
    void MoveRecordsTo(AbstractLoader& twin);

    void DoCallback(bool isSuccess, engine::Object* resultObj);
    void OnRelease(bool gcNow);
    void Park();
    // Takes the loader off the parked lists if it is there.
    void Revive();
    static void DoGarbageCollect();
    static void ClearUnusedLoaders();

    static inline std::array<ClassMap, 3> _loadersPool;
    static inline ParkedMap _unusedLoaders;
    static inline LruList _lruList;
    static inline ParkedMap _unusedABLoaders;
    static inline LruList _abLruList;
    static inline std::vector<std::shared_ptr<AbstractLoader>> _cacheLoaderToRemoveFromUnused;
    static inline float _lastGCTime = -1.0f;
    static inline std::function<void()> _webImageReset;
    static inline std::uint32_t _currUID = 0;
    static inline int _scriptDepth = -1;

    std::vector<LoaderDelgate> _finishCallbacks;
    std::string _desc;
    std::uint32_t _uid = 0;
    std::string _url;
    const engine::Type* _type = nullptr;
    orv::LoaderMode _loaderMode = orv::LoaderMode::Sync;
    std::int32_t _refCount = 0;
    std::vector<std::string> _acquiredBy;
    orv::Pool _pool = orv::Pool::Sync;
    std::optional<orv::Dependency> _dependency;
    std::vector<orv::Dependency> _dependencies;
    float _progress = 0.0f;
    bool _isLoading = false;
    bool _isCompleted = false;
    bool _isError = false;
    bool _isAbandon = false;
    bool _isDisposed = false;
    bool _parked = false;  // mirrors membership of the parked maps
    engine::Ref<engine::Object> _resultObject;
    float _initTiming = 0.0f;
    float _finishTiming = -1.0f;
};

}  // namespace orv
