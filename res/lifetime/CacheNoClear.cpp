#include "res/lifetime/CacheNoClear.h"

namespace orv {

CacheNoClear::~CacheNoClear() {
    Clear();
}

void CacheNoClear::Register(std::shared_ptr<AbstractLoader> loader) {
    if (!loader) {
        return;
    }
    auto [it, added] = _loaders.try_emplace(loader->UID(), loader);
    if (added) {
        _order.push_back(loader->UID());
        loader->ScriptHandsOver();
    } else if (it->second == loader) {
        UnCache(loader.get());
    } else {
        // UIDs start again after a restart: a loader of an earlier run with
        // the same UID is given back and replaced, so the new reference is held.
        UnCache(it->second.get());
        it->second = loader;
        loader->ScriptHandsOver();
    }
    Cache(loader.get());
}

void CacheNoClear::Clear() {
    auto loaders = std::move(_loaders);
    auto order = std::move(_order);
    _loaders.clear();
    _order.clear();
    for (std::uint32_t uid : order) {
        UnCache(loaders[uid].get());
    }
}

}  // namespace orv
