/*
 * Lets scripts tie loader references to a scene object, so that they are given back when it is
 * destroyed. Register hands a reference to a holder, either one found or added on a target or one
 * the script already has, and UnCache or Clear gives references back earlier. Register and UnCache
 * run inside an AbstractLoader::ScriptHolds scope.
 */
#include <memory>
#include <optional>

#include "engine/scene/SceneObject.h"
#include "res/lifetime/CacheNoClear.h"
#include "scripting/bindings/Bindings.h"

namespace orv {

using engine::Component;
using engine::SceneObject;

void BindReleaseOnDestroy(bind::Registry& registry) {
    using Loader = std::shared_ptr<AbstractLoader>;
    using Holder = std::optional<const engine::Type*>;
    // Shared by both static Register forms, so the default holder class is decided in one place.
    // The explicit return type matters: without it the lambda would return a copy of the Type and
    // not a reference to it.
    auto holderType = [](const Holder& type) -> const engine::Type& {
        // The first star unwraps the optional and the second follows the pointer inside.
        return type ? **type : CacheNoClear::StaticType();
    };
    registry
        .Class<ReleaseOnDestroy>("ReleaseOnDestroy",
                                 "Holds loader references for its object until it is destroyed.")
        .Static(
            "Register",
            [holderType](SceneObject* target, Loader loader, Holder type) {
                // A named local, so the scope opens before the call and lasts until the lambda
                // ends; an unnamed temporary would end on this very line.
                AbstractLoader::ScriptHolds script;
                // The loader is moved, which passes the script's reference on without taking
                // another.
                ReleaseOnDestroy::Register(holderType(type), target, std::move(loader));
            },
            "Hands one loader reference to the object's holder (of a class, CacheNoClear when "
            "omitted), added when missing.")
        .Static(
            "Register",
            [holderType](Component* target, Loader loader, Holder type) {
                AbstractLoader::ScriptHolds script;
                // Differs from the form above only in its target type, so a script can pass a
                // component without first fetching its object.
                ReleaseOnDestroy::Register(holderType(type), target, std::move(loader));
            },
            "The same, for the object of a component or transform.")
        .Static(
            "Cache", [](AbstractLoader* loader) { ReleaseOnDestroy::Cache(loader); },
            "Does nothing.")
        .Static(
            "UnCache",
            [](AbstractLoader* loader) {
                AbstractLoader::ScriptHolds script;
                // Takes a plain pointer, since this call names the loader to release and hands
                // over no reference.
                ReleaseOnDestroy::UnCache(loader);
            },
            "Gives one reference of the loader back.")
        .Static("ClearAll", &ReleaseOnDestroy::ClearAll, "Does nothing.")
        .Method(
            "Register",
            [](ReleaseOnDestroy& h, Loader loader) {
                AbstractLoader::ScriptHolds script;
                // No holder class is needed here, because the script calls this on the holder
                // itself.
                h.Register(std::move(loader));
            },
            "Hands one loader reference to this holder.")
        .Method("Clear", &ReleaseOnDestroy::Clear, "Gives every held reference back.")
        .ReadOnly("Count", &ReleaseOnDestroy::Count, "Loaders held now.");
}

}  // namespace orv
