/*
 * Gives scripts one static call that ties a loaded asset's reference to the lifetime of a scene
 * object.
 */
#include <memory>

#include "engine/scene/SceneObject.h"
#include "res/lifetime/CacheNoClear.h"
#include "scripting/bindings/Bindings.h"

namespace orv {

void BindCacheNoClear(bind::Registry& registry) {
    using Loader = std::shared_ptr<AbstractLoader>;
    registry
        .Class<CacheNoClear>("CacheNoClear",
                             "The holder of the asset binding helpers: one reference per "
                             "distinct loader, given back when its object is destroyed.")
        .Static(
            "Register",
            [](engine::Object* target, Loader loader) {
                // Components, transforms included, are tried first and lead to their scene object;
                // any other target must itself be a scene object.
                auto* component = engine::Cast<engine::Component>(target);
                auto* object = component ? component->GetSceneObject()
                                         : engine::Cast<engine::SceneObject>(target);
                // A named local lives until the lambda ends, so it covers the Register call below;
                // an unnamed temporary would be gone before it.
                AbstractLoader::ScriptHolds script;
                // The loader came in by value and is moved on, so no extra reference stays behind
                // here.
                ReleaseOnDestroy::Register<CacheNoClear>(object, std::move(loader));
            },
            "Hands one loader reference to the CacheNoClear of an object, component or "
            "transform, added when missing.");
}

}  // namespace orv
