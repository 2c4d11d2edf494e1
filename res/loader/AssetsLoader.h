#pragma once
// Loads every asset of one type out of the bundle that holds an asset path,
// as one typed array (AssetArray, owned by the loader). The key is (asset
// path, requested element type). Like AssetLoader it holds its bundle through
// GetDependency(); disposal frees every element, last first, when the
// element type is one the loaders own. A bundle without assets of the type
// gives an empty array. Main thread only.

#include <memory>
#include <string>
#include <vector>

#include "res/loader/AbstractLoader.h"

namespace orv {

namespace engine {
class Routine;
}

// A typed array of assets as a loader result: the element type and the
// assets in the order the bundle returned them. The assets stay owned by
// their bundle; an unloaded one reads as null.
class AssetArray final : public engine::Object {
    ORV_TYPE(AssetArray, engine::Object)
public:
    AssetArray() = default;
    AssetArray(const engine::Type& elementType, const std::vector<engine::Object*>& assets);

    const engine::Type* ElementType() const { return _elementType; }
    std::size_t Length() const { return _assets.size(); }
    // Null once the asset has been freed.
    engine::Object* At(std::size_t index) const {
        return index < _assets.size() ? _assets[index].Get() : nullptr;
    }
    std::vector<engine::Object*> Objects() const;
    // The elements as T (null for any that is not one, or freed).
    template <class T>
    std::vector<T*> As() const {
        std::vector<T*> result;
        result.reserve(_assets.size());
        for (const auto& asset : _assets) {
            result.push_back(engine::Cast<T>(asset.Get()));
        }
        return result;
    }

private:
    const engine::Type* _elementType = nullptr;
    std::vector<engine::Ref<engine::Object>> _assets;
};

class AssetsLoader : public AbstractLoader {
    ORV_TYPE(AssetsLoader, AbstractLoader)
public:
    AssetsLoader() = default;

    // AutoNew with this class: retained once, not started.
    static std::shared_ptr<AssetsLoader> Loader(const std::string& url, const engine::Type& type,
                                                orv::LoaderMode loaderMode);
    template <class T>
    static std::shared_ptr<AssetsLoader> Loader(const std::string& url,
                                                orv::LoaderMode loaderMode) {
        return Loader(url, T::StaticType(), loaderMode);
    }

    void Init(const std::string& url, const engine::Type& type,
              orv::LoaderMode loaderMode) override;
    engine::Object* LoadInEditor(bool isAysnc) {
        (void)isAysnc;
        return nullptr;
    }
    // The result as an array; null before a successful finish.
    AssetArray* Array() const { return engine::Cast<AssetArray>(ResultObject()); }

protected:
    void Load() override;
    void LoadAsync() override;
    void DoDispose() override;

private:
    static engine::Routine LoadRoutine(std::shared_ptr<AssetsLoader> self);
    // Wraps the assets in the loader's array and finishes with it.
    void FinishWith(const std::vector<engine::Object*>& assets);

    std::shared_ptr<AssetArray> _array;
};

}  // namespace orv
