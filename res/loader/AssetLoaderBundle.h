#pragma once
// The bundle step shared by the asset loaders: the record of the bundle an
// asset path lives in, and its synchronous load.

#include <string>

#include "engine/Object.h"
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

}  // namespace orv
