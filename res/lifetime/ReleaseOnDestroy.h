#pragma once
// A component that holds loader references for the object it is on and
// gives them back when the object is destroyed. The base holds nothing (its
// Register and Clear are empty); CacheNoClear is the holder that the asset
// binding helpers put on the objects they bind assets to.
//
// References: handing a loader to a holder hands over one reference; the
// holder gives it back exactly once. A copy made by Instantiate holds
// nothing. Main thread only.

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/scene/Behaviour.h"
#include "res/loader/AbstractLoader.h"

namespace orv {

class ReleaseOnDestroy : public engine::Behaviour {
    ORV_TYPE(ReleaseOnDestroy, engine::Behaviour)
public:
    ReleaseOnDestroy() = default;
    ReleaseOnDestroy(const ReleaseOnDestroy& other) : Behaviour(other) {}

    // ---- class-wide -------------------------------------------------------

    // The holder of class holderType (ReleaseOnDestroy or derived) on the
    // target's object, added when it has none, registers the loader. A null
    // or destroyed target cannot hold it: the reference is given back at
    // once.
    static void Register(const engine::Type& holderType, engine::SceneObject* target,
                         std::shared_ptr<AbstractLoader> loader);
    static void Register(const engine::Type& holderType, engine::Component* target,
                         std::shared_ptr<AbstractLoader> loader);
    template <class T>
    static void Register(engine::SceneObject* target, std::shared_ptr<AbstractLoader> loader) {
        Register(T::StaticType(), target, std::move(loader));
    }
    template <class T>
    static void Register(engine::Component* target, std::shared_ptr<AbstractLoader> loader) {
        Register(T::StaticType(), target, std::move(loader));
    }
    static void Cache(AbstractLoader* loader) { (void)loader; }
    // Gives one reference of the loader back.
    static void UnCache(AbstractLoader* loader);
    static void ClearAll() {}

    // ---- per holder -------------------------------------------------------

    virtual void Register(std::shared_ptr<AbstractLoader> loader) { (void)loader; }
    virtual void Clear() {}
    // Loaders held now.
    std::size_t Count() const { return _loaders.size(); }

protected:
    void OnDestroy() override { Clear(); }

    // Loaders by UID, and their UIDs in registration order.
    std::unordered_map<std::uint32_t, std::shared_ptr<AbstractLoader>> _loaders;
    std::vector<std::uint32_t> _order;
};

}  // namespace orv
