/*
 * Routes a loader reference to a holder component on the target object or, when there is no
 * holder, straight back to the loader.
 */
#include "res/lifetime/ReleaseOnDestroy.h"

#include "engine/scene/SceneObject.h"
#include "util/SceneObjectExt.h"

namespace orv {

void ReleaseOnDestroy::Register(const engine::Type& holderType, engine::SceneObject* target,
                                std::shared_ptr<AbstractLoader> loader) {
    // The type check guards the static_cast: a class not derived from ReleaseOnDestroy leaves
    // holder null and takes the give-back path.
    auto* holder =
        holderType.IsA(StaticType())
            ? static_cast<ReleaseOnDestroy*>(SceneObjectExt::AttachComponent(target, holderType))
            : nullptr;
    if (holder) {
        holder->Register(std::move(loader));
    } else {
        UnCache(loader.get());
    }
}

void ReleaseOnDestroy::Register(const engine::Type& holderType, engine::Component* target,
                                std::shared_ptr<AbstractLoader> loader) {
    Register(holderType, target ? target->GetSceneObject() : nullptr, std::move(loader));
}

void ReleaseOnDestroy::UnCache(AbstractLoader* loader) {
    if (loader) {
        loader->Release();
    }
}

}  // namespace orv
