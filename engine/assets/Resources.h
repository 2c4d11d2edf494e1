#pragma once
// Built-in resources: files shipped under "assets/Resources/" of the
// package, loaded by their path without extension ("DefaultRes/loading"
// finds "assets/Resources/DefaultRes/loading.png"). The type of a file
// follows its extension (see AssetDecoders). Loaded resources are kept, and
// the same object is returned, until UnloadAsset. Main thread only.

#include <memory>
#include <string>
#include <string_view>

#include "engine/Object.h"

namespace orv::engine {

class Resources {
public:
    // Null when there is no such resource of the type (no log line), and for
    // a path that leaves the resource folder (an error line).
    static Object* Load(std::string_view path, const Type& type);
    template <class T>
    static T* Load(std::string_view path) {
        return static_cast<T*>(Load(path, T::StaticType()));
    }

    // Frees one asset loaded from a bundle or from the resources now; its
    // Refs read null. Scene objects and components are refused (destroy
    // them instead).
    static void UnloadAsset(Object* asset);
    // Frees the assets left behind by bundles unloaded without their
    // objects, unless something else shares their ownership.
    static void UnloadUnusedAssets();

    // A resource the framework itself ships, found when the package has no
    // file for the path: the bytes of a file with that extension (".prefab",
    // ".ttf", ...). A later default for the same path replaces it. Main thread.
    static void AddDefault(std::string path, std::string extension, std::string bytes);

    // The folder of the built-in resources ("<package asset folder>/Resources/").
    static std::string Root();

    // Takes over an asset whose bundle was unloaded without its objects.
    static void KeepLoose(std::shared_ptr<Object> asset);
};

}  // namespace orv::engine
