#pragma once
// Loads one asset out of the bundle that holds it. The key is (asset path,
// requested type); the asset is found in its bundle (ResModule::GetABUrl) by
// its lower-case name (ResModule::GetResName). The loader holds its bundle
// loader through GetDependency() while it lives and gives that reference
// back when it is disposed; disposal also frees the asset when its type is
// one the loaders own (see IsUnloadableType). Scene-object templates and
// other types are left to their bundle. Main thread only.

#include <memory>
#include <string>

#include "res/loader/AbstractLoader.h"

namespace orv {

namespace engine {
class Routine;
}

// Asset types that asset loaders free on disposal: textures (render textures
// too), audio clips, materials, text assets, and the sprite, animation clip,
// animator controller and scene-data assets of later layers, by name.
bool IsUnloadableType(const engine::Type& type);

class AssetLoader : public AbstractLoader {
    ORV_TYPE(AssetLoader, AbstractLoader)
public:
    AssetLoader() = default;

    // AutoNew with this class: retained once, not started.
    static std::shared_ptr<AssetLoader> Loader(const std::string& url, const engine::Type& type,
                                               orv::LoaderMode loaderMode);
    template <class T>
    static std::shared_ptr<AssetLoader> Loader(const std::string& url, orv::LoaderMode loaderMode) {
        return Loader(url, T::StaticType(), loaderMode);
    }

    // The base Init, then the record of the bundle (not yet held).
    void Init(const std::string& url, const engine::Type& type,
              orv::LoaderMode loaderMode) override;
    // Only the authoring environment loads from project folders; the player
    // has none.
    engine::Object* LoadInEditor(bool isAysnc) {
        (void)isAysnc;
        return nullptr;
    }

protected:
    void Load() override;
    void LoadAsync() override;
    void DoDispose() override;

private:
    static engine::Routine LoadRoutine(std::shared_ptr<AssetLoader> self);
};

}  // namespace orv
