#pragma once
// The bundle step shared by the asset loaders: the record of the bundle an
// asset path lives in, and its synchronous load.

#include <string>

#include "engine/Object.h"
#include "engine/Type.h"
#include "engine/scene/Routine.h"
#include "res/loader/LoaderTypes.h"

namespace orv {

class AbstractLoader;

namespace engine {
class AssetBundle;
}

// The record of the bundle holding the asset path, not yet held.
Dependency AssetBundleDependency(const std::string& assetPath);

// Loads the recorded bundle synchronously, marks the record held when it
// loaded, and returns the bundle (null on failure).
engine::AssetBundle* LoadBundleSync(Dependency& dependency);

// The same asynchronously, as a part of the awaiting routine: `bundle` is
// the loaded bundle, or null on failure.
engine::Routine LoadBundleAsync(Dependency& dependency, engine::Ref<engine::AssetBundle>& bundle);

// The one error line of an asset that could not be had: its path, its
// bundle, the type asked for, and why: the bundle did not load (null), has
// no asset of that name, or has one that does not read as that type.
void LogMissingAsset(const std::string& assetPath, const Dependency& dependency,
                     const engine::Type& type, const engine::AssetBundle* loaded);

}  // namespace orv
