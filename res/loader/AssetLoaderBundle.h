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
// bundle, the type asked for, and whether the bundle itself loaded.
void LogMissingAsset(const std::string& assetPath, const Dependency& bundle,
                     const engine::Type& type, bool bundleLoaded);

}  // namespace orv
