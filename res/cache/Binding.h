#pragma once
// The completion rule every binding helper shares: a failed load reports
// failure; a target gone meanwhile gives the reference back and applies
// nothing; otherwise the asset is applied and the loader goes to a holder.

#include <memory>
#include <string>
#include <utility>

#include "engine/Object.h"
#include "res/ResManager.h"
#include "res/lifetime/CacheNoClear.h"

namespace orv::rescache {

// A target that may be absent from the start (AddSceneObject's parent) or
// must be there (a widget to bind onto).
enum class TargetRule { Required, Optional };

// Loads the asset of class Asset at path (synchronously unless async) and,
// when the load succeeded and target still exists, returns
// apply(target, asset, loader): the result reported (null reports failure).
// apply registers the loader with the holder it names. Target may be
// engine::Object for bindings without one.
template <class Asset, class Target, class Apply>
engine::Object* Bind(Target* target, TargetRule rule, const std::string& path, bool async,
                     LoadDelegate callback, Apply apply) {
    const bool hasTarget = target != nullptr;
    auto result = std::make_shared<engine::Object*>(nullptr);
    auto finish = [ref = engine::Ref<Target>(target), hasTarget, rule, result,
                   apply = std::move(apply), callback = std::move(callback)](
                      bool ok, engine::Object* obj, const std::shared_ptr<AbstractLoader>& loader) {
        auto report = [&](bool success, engine::Object* value,
                          const std::shared_ptr<AbstractLoader>& held) {
            if (callback) {
                callback(success, value, held);
            }
        };
        if (!loader) {
            report(false, nullptr, nullptr);
            return;
        }
        auto* asset = engine::Cast<Asset>(obj);
        if (!ok || !asset) {
            // A loader without its asset holds a reference nobody would use.
            loader->Release();
            report(false, nullptr, nullptr);
            return;
        }
        Target* live = ref.Get();
        if ((hasTarget || rule == TargetRule::Required) && !live) {
            loader->Release();
            report(false, nullptr, loader);
            return;
        }
        *result = apply(live, *asset, loader);
        report(*result != nullptr, *result, loader);
    };
    if (async) {
        ResManager::LoadAssetAsync(path, Asset::StaticType(), std::move(finish));
    } else {
        ResManager::LoadAsset(path, Asset::StaticType(), std::move(finish));
    }
    return *result;
}

// Hands the loader's reference to the holder on the object (or the
// component's object).
template <class Holder>
void Hold(Holder* on, const std::shared_ptr<AbstractLoader>& loader) {
    ReleaseOnDestroy::Register<CacheNoClear>(on, loader);
}

}  // namespace orv::rescache
