// The class-wide side of the loaders: the pools, the parked lists, the
// collections and the tear-down.

#include "core/config/OrvConf.h"
#include "core/log/OrvLog.h"
#include "engine/Console.h"
#include "engine/SystemInfo.h"
#include "engine/Time.h"
#include "engine/assets/Resources.h"
#include "res/loader/AbstractLoader.h"

namespace orv {

// Run-time entry point, for callers that hold the loader class only as an engine::Type. It checks
// that the class derives from AbstractLoader and can be created, then passes a null make, so that
// AutoNewOf builds the instance through CreateInstance. Returns null, after logging, for an
// unsuitable class or an empty url.
std::shared_ptr<AbstractLoader> AbstractLoader::AutoNew(const engine::Type& loaderClass,
                                                        const std::string& url,
                                                        const engine::Type& type,
                                                        orv::LoaderMode loaderMode) {
    if (!loaderClass.IsA(AbstractLoader::StaticType()) || !loaderClass.CanCreate()) {
        OrvLog::Error("AutoNew", "{0} is not a loader class.", loaderClass.Name());
        return nullptr;
    }
    return AutoNewOf(loaderClass, nullptr, url, type, loaderMode);
}

// Finds or creates the loader for a class, result type and url. The Cache pool is tried first,
// then the pending pool of the requested mode, and only then is a loader built. Two requests for
// one url in the same mode therefore share one loader and retain it twice, while a synchronous
// request does not join a pending asynchronous one here. The loader is not started: the caller
// calls Start and owes one Release for the reference taken.
std::shared_ptr<AbstractLoader> AbstractLoader::AutoNewOf(const engine::Type& loaderClass,
                                                          std::shared_ptr<AbstractLoader> (*make)(),
                                                          const std::string& url,
                                                          const engine::Type& type,
                                                          orv::LoaderMode loaderMode) {
    if (url.empty()) {
        OrvLog::Error("AutoNew", "url is null.");
        return nullptr;
    }
    std::shared_ptr<AbstractLoader> loader;
    UrlMap& cache = GetTypeDict(orv::Pool::Cache, loaderClass, type);
    if (auto it = cache.find(url); it != cache.end()) {
        loader = it->second;
    } else {
        // Only Async goes to the asynchronous pool; any other mode is filed under Sync.
        orv::Pool pool = loaderMode == orv::LoaderMode::Async ? orv::Pool::Async : orv::Pool::Sync;
        UrlMap& pending = GetTypeDict(pool, loaderClass, type);
        if (auto pendingIt = pending.find(url); pendingIt != pending.end()) {
            loader = pendingIt->second;
        } else {
            // The static cast is unchecked, so with a null make the class must already have passed
            // the IsA test in AutoNew.
            loader = make ? make()
                          : std::static_pointer_cast<AbstractLoader>(loaderClass.CreateInstance());
            loader->_uid = ++_currUID;
            // Init runs before the loader enters the pending map, so a lookup for this url made
            // during Init does not find a half-prepared loader.
            loader->Init(url, type, loaderMode);
            pending.emplace(url, loader);
        }
    }
    loader->Retain();
    loader->Revive();
    return loader;
}

// Takes a reference on a cached loader without ever creating one; null means that the Cache pool
// has no entry for the url. A caller that gets a loader owes a Release, as with AutoNewOf.
std::shared_ptr<AbstractLoader> AbstractLoader::TakeCacheLoader(const engine::Type& loaderClass,
                                                                const std::string& url,
                                                                const engine::Type& type) {
    std::shared_ptr<AbstractLoader> loader = GetTmpLoader(loaderClass, url, orv::Pool::Cache, type);
    if (loader) {
        loader->Retain();
        loader->Revive();
    }
    return loader;
}

// Plain lookup in one pool. The loader's reference count is left alone, so a caller that wants to
// keep it loaded has to retain it, as TakeCacheLoader does.
std::shared_ptr<AbstractLoader> AbstractLoader::GetTmpLoader(const engine::Type& loaderClass,
                                                             const std::string& url, orv::Pool pool,
                                                             const engine::Type& type) {
    if (url.empty()) {
        return nullptr;
    }
    UrlMap* map = FindTypeDict(pool, &loaderClass, &type);
    if (!map) {
        return nullptr;
    }
    auto it = map->find(url);
    return it == map->end() ? nullptr : it->second;
}

// Creates the class and type levels when they are absent, which suits callers about to insert.
// Lookups go through FindTypeDict instead, so that asking for an unknown class leaves no empty
// maps behind. The keys are addresses of Type objects, so a class is found only through the same
// Type instance it was filed under.
AbstractLoader::UrlMap& AbstractLoader::GetTypeDict(orv::Pool pool, const engine::Type& loaderClass,
                                                    const engine::Type& resultType) {
    return _loadersPool[static_cast<std::size_t>(pool)][&loaderClass][&resultType];
}

AbstractLoader::UrlMap* AbstractLoader::FindTypeDict(orv::Pool pool,
                                                     const engine::Type* loaderClass,
                                                     const engine::Type* resultType) {
    ClassMap& classes = _loadersPool[static_cast<std::size_t>(pool)];
    auto classIt = classes.find(loaderClass);
    if (classIt == classes.end()) {
        return nullptr;
    }
    auto typeIt = classIt->second.find(resultType);
    return typeIt == classIt->second.end() ? nullptr : &typeIt->second;
}

// Chooses how many parked loaders may stay before a collection takes some: a memory size of 3500
// gives 100 loaders and 10 bundle loaders, 2048 gives 20 and 5. A size of zero or below says
// nothing about the device and gets the middle tier instead of the lowest. The uid counter
// restarts too, so the next loader created gets uid 1.
void AbstractLoader::InitDisposeThreshold() {
    int memory = engine::SystemInfo::systemMemorySize;
    if (memory >= 4000) {
        LoaderDisposeThreshold = 200;
        ABLoaderDisposeThreshold = 30;
    } else if (memory >= 3000 || memory <= 0) {
        LoaderDisposeThreshold = 100;
        ABLoaderDisposeThreshold = 10;
    } else {
        LoaderDisposeThreshold = 20;
        ABLoaderDisposeThreshold = 5;
    }
    _currUID = 0;
}

// Collects at most once per GCIntervalTime. A negative _lastGCTime means that no collection has
// been timed yet, and the first call then collects at once.
void AbstractLoader::CheckGCCollect() {
    float now = engine::Time::time;
    // A clock that went back (a new player) counts as an elapsed interval.
    if (_lastGCTime < 0.0f || now - _lastGCTime >= GCIntervalTime() || now < _lastGCTime) {
        DoGarbageCollect();
        _lastGCTime = now;
    }
}

// Skips the interval test but not the thresholds, and restarts the interval, so the next
// CheckGCCollect waits its full time.
void AbstractLoader::ForceGCCollect() {
    DoGarbageCollect();
    _lastGCTime = engine::Time::time;
}

// Trims both parked lists down to their thresholds, taking loaders from the front. With 205
// loaders parked and a threshold of 200, the first five are disposed and 200 stay. Nothing happens
// while both lists are within their limits.
void AbstractLoader::DoGarbageCollect() {
    auto over = [](const LruList& list, std::int32_t threshold) {
        // The size is made signed before subtracting: 3 parked loaders against a threshold of 200
        // give -197, where unsigned arithmetic would wrap to a huge count.
        return static_cast<std::int64_t>(list.size()) - threshold;
    };
    if (over(_lruList, LoaderDisposeThreshold) <= 0 &&
        over(_abLruList, ABLoaderDisposeThreshold) <= 0) {
        return;
    }
    engine::Console::Log(
        "=========================DoGarbageCollect Start=========================");
    // Moves up to count loaders from the front of a list to the removal queue. List, parked map
    // and _parked flag describe the same state and have to change together.
    auto take = [](LruList& list, ParkedMap& parked, std::int64_t count) {
        for (; count > 0 && !list.empty(); --count) {
            AbstractLoader* loader = list.front();
            list.pop_front();
            parked.erase(loader);
            loader->_parked = false;
            _cacheLoaderToRemoveFromUnused.push_back(loader->Self());
        }
    };
    // Asset loaders first: disposing them releases their bundles, which can
    // then be parked in time for the bundle pass.
    take(_lruList, _unusedLoaders, over(_lruList, LoaderDisposeThreshold));
    ClearUnusedLoaders();
    // The excess is computed here, after the first pass has disposed its loaders, so bundles
    // parked by that pass count as well. With a threshold of 30, 28 parked bundles that grow to 33
    // lose three.
    take(_abLruList, _unusedABLoaders, over(_abLruList, ABLoaderDisposeThreshold));
    ClearUnusedLoaders();
    engine::Console::Log(
        "=========================DoGarbageCollect Finish=========================");
}

// Disposes the queued loaders, last queued first. The queue is moved to a local before the walk,
// so anything queued from inside a Dispose lands in the emptied member and waits for the next call
// instead of disturbing the iteration.
void AbstractLoader::ClearUnusedLoaders() {
    auto loaders = std::move(_cacheLoaderToRemoveFromUnused);
    _cacheLoaderToRemoveFromUnused.clear();
    for (auto it = loaders.rbegin(); it != loaders.rend(); ++it) {
        (*it)->Dispose();
    }
}

// Parked loaders within the thresholds survive this call, since ForceGCCollect only removes the
// excess. The engine's own sweep comes last, so that it can also free what the disposed loaders
// have just let go.
void AbstractLoader::DisposeUnusedLoaders() {
    ForceGCCollect();
    if (_webImageReset) {
        _webImageReset();
    }
    engine::Console::Log(
        "=========================UnloadUnusedAssets Start=========================");
    engine::Resources::UnloadUnusedAssets();
    engine::Console::Log(
        "=========================UnloadUnusedAssets Finish=========================");
}

void AbstractLoader::ReleasePool(orv::Pool pool) {
    // Taken out first, so that dispose handlers that request loaders do not
    // change the maps being walked; an emptied pool never hands out a
    // disposed loader.
    ClassMap loaders = std::move(_loadersPool[static_cast<std::size_t>(pool)]);
    // A moved-from map is valid but its content is unspecified, so it is cleared explicitly before
    // handlers can add to it.
    _loadersPool[static_cast<std::size_t>(pool)].clear();
    for (auto& [loaderClass, types] : loaders) {
        for (auto& [resultType, urls] : types) {
            for (auto& [url, loader] : urls) {
                loader->Revive();
                loader->ForceDispose();
            }
        }
    }
}

// Walks the live maps, unlike ReleasePool, so visit must not create loaders or remove them from a
// pool: that could invalidate the iterators in use.
void AbstractLoader::ForEachLoader(const std::function<void(AbstractLoader&)>& visit) {
    for (const auto& pool : _loadersPool) {
        for (const auto& [loaderClass, byType] : pool) {
            for (const auto& [resultType, urls] : byType) {
                for (const auto& [url, loader] : urls) {
                    if (loader) {
                        visit(*loader);
                    }
                }
            }
        }
    }
}

// Returns the class-wide state to empty for a restart. Loaders still pending go before the cached
// ones.
void AbstractLoader::ReleaseAll() {
    ReleasePool(orv::Pool::Async);
    ReleasePool(orv::Pool::Sync);
    ReleasePool(orv::Pool::Cache);
    // Dispose handlers may have requested loaders during the three passes, even in a pool already
    // released; those entries are dropped here.
    for (auto& pool : _loadersPool) {
        pool.clear();
    }
    // The flags are reset while the lists still lead to the loaders, so that a loader held
    // elsewhere does not go on claiming to be parked.
    for (LruList* list : {&_lruList, &_abLruList}) {
        for (AbstractLoader* loader : *list) {
            loader->_parked = false;
        }
        list->clear();
    }
    _unusedLoaders.clear();
    _unusedABLoaders.clear();
    _cacheLoaderToRemoveFromUnused.clear();
    // A negative time makes the next CheckGCCollect run without waiting for the interval.
    _lastGCTime = -1.0f;
    engine::Resources::UnloadUnusedAssets();
}

// Gives back the one reference that a successful dependency record stands for. Records that never
// succeeded are skipped, as they hold nothing to return. The record is const and stays marked as
// successful, so a second call with it would release a second reference.
void AbstractLoader::ReleaseByDependency(const orv::Dependency* dependency) {
    if (!dependency || !dependency->IsSuccess || !dependency->Type || !dependency->Type2) {
        return;
    }
    if (auto loader = GetTmpLoader(*dependency->Type, dependency->Url, orv::Pool::Cache,
                                   *dependency->Type2)) {
        loader->Release();
    }
}

void AbstractLoader::ForceDisposeByDependency(const orv::Dependency* dependency) {
    if (!dependency || !dependency->IsSuccess || !dependency->Type || !dependency->Type2) {
        return;
    }
    UrlMap* cache = FindTypeDict(orv::Pool::Cache, dependency->Type, dependency->Type2);
    if (!cache) {
        return;
    }
    auto it = cache->find(dependency->Url);
    if (it == cache->end()) {
        return;
    }
    // Out of the pool as well: a disposed loader left there would be handed
    // out again with nothing loaded.
    auto loader = it->second;
    cache->erase(it);
    loader->Revive();
    loader->ForceDispose();
}

// Without a configured list, no url counts as one to keep cached.
bool AbstractLoader::IsNeedCached(const std::string& url) {
    const auto& cacheABs = OrvConf::CacheABs();
    return cacheABs && cacheABs->contains(url);
}

}  // namespace orv
