/*
 * Drives a loader from Start to disposal. Start runs Load or LoadAsync, and when loading ends
 * OnFinish publishes the loader in the cache pool, merges it into a twin already cached under its
 * key, or disposes it, and then runs the callbacks. Release lowers the count, and at zero
 * OnRelease disposes, keeps or parks the loader; Revive undoes the parking. Bundle loaders and
 * other loaders park in separate static lists.
 */
#include "res/loader/AbstractLoader.h"

#include "core/log/OrvLog.h"
#include "engine/Time.h"

namespace orv {

namespace {

float Now() {
    return engine::Time::realtimeSinceStartup;
}

}  // namespace

void AbstractLoader::SetDesc(const std::string& desc) {
    _desc = desc;
    SetDescEvent.Raise(_desc);
}

void AbstractLoader::Init(const std::string& url, const engine::Type& type,
                          orv::LoaderMode loaderMode) {
    _url = url;
    _type = &type;
    _loaderMode = loaderMode;
    _refCount = 0;
    // Names the pending pool until OnFinish switches it to Cache. Dispose uses it to find the map
    // that holds a failed loader.
    _pool = loaderMode == orv::LoaderMode::Async ? orv::Pool::Async : orv::Pool::Sync;
    _isLoading = false;
    SetProgress(0.0f);
    _isCompleted = false;
    _isError = false;
    _isDisposed = false;
    _resultObject.Reset();
    _initTiming = Now();
    _finishTiming = -1.0f;
}

void AbstractLoader::Start() {
    if (_isCompleted) {
        DoCallback(!_isError, ResultObject());
        return;
    }
    if (_isLoading) {
        return;
    }
    // Set before loading, so that a Start made from within Load or LoadAsync returns at the check
    // above instead of loading twice.
    _isLoading = true;
    // Loading can finish inside this call and take the loader out of its pool; self keeps it alive
    // until Start returns.
    auto self = Self();
    if (_loaderMode == orv::LoaderMode::Async) {
        LoadAsync();
    } else {
        Load();
    }
}

void AbstractLoader::AddCallback(LoaderDelgate callback) {
    if (callback) {
        _finishCallbacks.push_back(std::move(callback));
    }
}

void AbstractLoader::DoCallback(bool isSuccess, engine::Object* resultObj) {
    if (_finishCallbacks.empty()) {
        return;
    }
    // The list is taken out first, so each callback runs once, and one added by a callback waits
    // for the next DoCallback instead of changing the vector being walked.
    auto callbacks = std::move(_finishCallbacks);
    _finishCallbacks.clear();
    auto self = Self();
    // A callback may free the object (a release with gcNow); the later ones
    // then see null rather than a dangling pointer.
    engine::Ref<engine::Object> result(resultObj);
    for (auto& callback : callbacks) {
        callback(isSuccess, result.Get());
    }
}

void AbstractLoader::OnFinish(engine::Object* resultObj) {
    auto self = Self();
    if (!resultObj) {
        // A failed load can still be answered by a twin that reached the cache meanwhile, whose
        // result then goes to the callbacks. With 2 references here and 1 on the twin, the twin
        // ends with 3, while this loader keeps its own 2 for Release to count down.
        if (AbstractLoader* twin = CacheTwin()) {
            twin->_refCount += _refCount;
            MoveRecordsTo(*twin);
            twin->Revive();
            resultObj = twin->ResultObject();
            _isAbandon = true;
        }
    }
    SetProgress(1.0f);
    _isLoading = false;
    // Must be set before the pool work below, because Dispose does nothing on a loader that has
    // not completed.
    _isCompleted = true;
    _resultObject = engine::Ref<engine::Object>(resultObj);
    _isError = resultObj == nullptr;
    _finishTiming = Now();

    if (_isError || _isAbandon) {
        Dispose();
    } else {
        if (UrlMap* pending = FindTypeDict(_pool, &GetType(), _type)) {
            auto it = pending->find(_url);
            // The identity check spares a different loader stored under the same url.
            if (it != pending->end() && it->second.get() == this) {
                pending->erase(it);
            }
        }
        if (AbstractLoader* twin = CacheTwin()) {
            twin->_refCount += _refCount;
            MoveRecordsTo(*twin);
            twin->Revive();
            _isAbandon = true;
            Dispose();
        } else {
            _pool = orv::Pool::Cache;
            GetTypeDict(orv::Pool::Cache, GetType(), *_type)[_url] = self;
            // Every reference was given back while it loaded: park it now, or
            // nothing would ever collect it.
            if (_refCount == 0) {
                OnRelease(false);
            }
        }
    }
    // Comes after the pool work, so a callback that releases this loader acts on its settled
    // state.
    DoCallback(_isCompleted && !_isError, ResultObject());
}

void AbstractLoader::MoveRecordsTo(AbstractLoader& twin) {
    twin._acquiredBy.insert(twin._acquiredBy.end(), _acquiredBy.begin(), _acquiredBy.end());
    _acquiredBy.clear();
}

void AbstractLoader::Release(bool gcNow) {
    // A script giving a reference back takes its newest record with it; and
    // there are never more records than references.
    struct TrimRecords {
        AbstractLoader& loader;
        std::int32_t before;
        bool byScript;
        // Runs on each return path of Release, after the count has changed. Comparing with before
        // tells a real decrement from a refused release, which must not cost a record.
        ~TrimRecords() {
            if (byScript && loader._refCount < before && !loader._acquiredBy.empty()) {
                loader._acquiredBy.pop_back();
            }
            while (!loader._acquiredBy.empty() &&
                   static_cast<std::int32_t>(loader._acquiredBy.size()) > loader._refCount) {
                loader._acquiredBy.pop_back();
            }
        }
    } trim{*this, _refCount, ServingScriptHolds()};
    if (_refCount < 1) {
        OrvLog::Error(GetType().Name(), "RefCount is Less Than 0 " + _url);
        return;
    }
    // An abandoned loader handed its references to the surviving twin, so a
    // reference given back through it belongs to the twin. It still counts
    // them, so that giving back more than it handed over is the over-release
    // above and never takes a reference another holder of the twin has.
    // (Checked before the disposed case, which every abandoned loader also
    // is.)
    if (_isAbandon) {
        // Having handed over 2 references, this loader accepts two releases and passes each to the
        // twin; a third finds the count at 0 and ends in the error above.
        --_refCount;
        if (auto twin = GetTmpLoader(GetType(), _url, orv::Pool::Cache, *_type);
            twin && twin.get() != this) {
            twin->Release(gcNow);
        }
        return;
    }
    if (!_isCompleted || _isDisposed) {
        // Only the count changes. A loader released to zero while loading goes on loading, and
        // OnFinish deals with the zero count.
        --_refCount;
        return;
    }
    if (_isError) {
        return;
    }
    --_refCount;
    OnRelease(gcNow);
}

void AbstractLoader::OnRelease(bool gcNow) {
    if (_refCount > 0) {
        return;
    }
    auto self = Self();
    // Tested before the keep-cached rule, so gcNow disposes even a bundle that the configuration
    // keeps.
    if (gcNow) {
        OnReadyDisposed();
        Dispose();
        return;
    }
    if (IsBundleLoader() && IsNeedCached(_url)) {
        return;
    }
    Park();
    OnReadyDisposed();
}

void AbstractLoader::Park() {
    ParkedMap& parked = IsBundleLoader() ? _unusedABLoaders : _unusedLoaders;
    LruList& list = IsBundleLoader() ? _abLruList : _lruList;
    if (_parked) {
        return;
    }
    // New arrivals go to the back, so the front has been parked longest. The stored iterator lets
    // Revive erase from the middle of the list without a search.
    list.push_back(this);
    parked.emplace(this, std::prev(list.end()));
    _parked = true;
}

void AbstractLoader::Revive() {
    if (!_parked) {
        return;
    }
    _parked = false;
    // The flag does not tell which list holds the loader, so both maps are tried.
    if (auto it = _unusedLoaders.find(this); it != _unusedLoaders.end()) {
        _lruList.erase(it->second);
        _unusedLoaders.erase(it);
    } else if (auto abIt = _unusedABLoaders.find(this); abIt != _unusedABLoaders.end()) {
        _abLruList.erase(abIt->second);
        _unusedABLoaders.erase(abIt);
    }
}

orv::Dependency AbstractLoader::ToDependency() const {
    if (!_isCompleted) {
        OrvLog::Error(GetType().Name(), "you can use it when complete.");
    }
    return orv::Dependency(&GetType(), _url, _type, IsSuccess());
}

void AbstractLoader::ReleaseDependency(const orv::Dependency* dependency) {
    ReleaseByDependency(dependency);
}

void AbstractLoader::ReleaseDependencies() {
    // The records are moved out before any is released, so a nested call finds none and gives
    // nothing back twice. The reset is needed because a moved-from optional still holds a value.
    auto dependency = std::move(_dependency);
    auto dependencies = std::move(_dependencies);
    _dependency.reset();
    _dependencies.clear();
    if (dependency) {
        ReleaseDependency(&*dependency);
    }
    for (const auto& record : dependencies) {
        ReleaseDependency(&record);
    }
}

void AbstractLoader::Dispose() {
    if (!_isCompleted || _isDisposed) {
        return;
    }
    auto self = Self();
    DisposeEvent.Raise();
    // A published loader is in the Cache pool; a failed or abandoned one is looked up in the pool
    // it was loading in.
    orv::Pool pool = IsTrulySuccess() ? orv::Pool::Cache : _pool;
    if (UrlMap* map = FindTypeDict(pool, &GetType(), _type)) {
        auto it = map->find(_url);
        if (it != map->end() && it->second.get() == this) {
            map->erase(it);
        }
    }
    Revive();  // a disposed loader never stays parked
    ReleaseDependencies();
    DoDispose();
    _isDisposed = true;
}

void AbstractLoader::ForceDispose() {
    if (!_isCompleted || _isDisposed) {
        return;
    }
    auto self = Self();
    DisposeEvent.Raise();
    // The records are dropped without being released, so the counts of the loaders they name stay
    // unchanged.
    _dependency.reset();
    _dependencies.clear();
    DoDispose();
    _isDisposed = true;
}

AbstractLoader* AbstractLoader::CacheTwin() const {
    UrlMap* cache = FindTypeDict(orv::Pool::Cache, &GetType(), _type);
    if (!cache) {
        return nullptr;
    }
    auto it = cache->find(_url);
    return it != cache->end() && it->second.get() != this ? it->second.get() : nullptr;
}

std::shared_ptr<AbstractLoader> AbstractLoader::Self() {
    return std::static_pointer_cast<AbstractLoader>(shared_from_this());
}

}  // namespace orv
