/*
 * Registers ParticleLayer and its RenderType enum, through which scripts place a particle effect
 * among UI widgets. The layer works in one of two modes, chosen by useRenderQueue, and several
 * members matter in only one of them: AddToPanel in render-queue mode, root and sortingOrder in
 * sorting-order mode. Plain settings are bound straight to their fields, while depth,
 * sortingOrder, target and type are written through the class's setter methods.
 */
#include "anim/ParticleLayer.h"
#include "engine/render/Renderer.h"
#include "engine/scene/SceneObject.h"
#include "scripting/bindings/Bindings.h"

namespace orv {

void BindParticleLayer(bind::Registry& registry) {
    using Type = ParticleLayer::RenderType;
    // The numbers are cast from the C++ enumerators, so the script names follow any renumbering
    // there. The range check in the type property does not follow by itself.
    registry.Enum("ParticleLayer.RenderType", "Where a particle layer sits beside its target.")
        .Value("NONE", static_cast<int>(Type::NONE), "At the target's place.")
        .Value("FRONT", static_cast<int>(Type::FRONT), "Just in front of the target.")
        .Value("BACK", static_cast<int>(Type::BACK), "Just behind the target.");
    // Properties given a second member function run that setter on each script write, so the class
    // can react to the change; those with one member pointer just store the value. The root
    // accessors are lambdas because the field is a holder: reading takes the object out with Get,
    // and writing assigns the object pointer to it.
    registry
        .Class<ParticleLayer>("ParticleLayer",
                              "Places a particle effect among UI widgets by render queue or "
                              "sorting order, clipped inside scroll views.")
        .Property("useRenderQueue", &ParticleLayer::useRenderQueue,
                  "Render-queue mode (true) or sorting-order mode (false).")
        .Property("useSharedMatrl", &ParticleLayer::useSharedMatrl,
                  "Changes the shared materials instead of per-renderer copies.")
        .Property("checkVisible", &ParticleLayer::checkVisible,
                  "Re-queues materials only while a renderer is visible.")
        .Property(
            "root", [](const ParticleLayer& self) { return self.root.Get(); },
            [](ParticleLayer& self, engine::SceneObject* object) { self.root = object; },
            "Where to look for the panel without a target (sorting-order mode).")
        .Property("baseOnWindow", &ParticleLayer::baseOnWindow, "Carried; not read.")
        .Property("mCilpOpen", &ParticleLayer::mCilpOpen, "Whether clipping is allowed.")
        .Property("mLastQueue", &ParticleLayer::mLastQueue, "The render queue last computed.")
        .Property("depth", &ParticleLayer::depth, &ParticleLayer::SetDepth,
                  "The placeholder widget's depth.")
        .Property("sortingOrder", &ParticleLayer::sortingOrder,
                  &ParticleLayer::SetSortingOrderProperty,
                  "The offset from the panel's order (sorting-order mode, type NONE).")
        .Property("target", &ParticleLayer::target, &ParticleLayer::SetTarget,
                  "The widget whose draw call or panel places the effect.")
        .Property(
            "type", [](const ParticleLayer& self) { return static_cast<int>(self.type()); },
            [](ParticleLayer& self, int value) {
                // Scripts pass a plain integer, so it is checked before the cast: 1 reaches
                // SetType, whereas 3 or -1 is ignored and the layer keeps its type. The limit 2
                // stands for three enumerators numbered 0 to 2, so a further one needs a higher
                // limit.
                if (value >= 0 && value <= 2) {
                    // Goes through SetType instead of writing a field, matching the getter, which
                    // calls type().
                    self.SetType(static_cast<Type>(value));
                }
            },
            "FRONT, BACK or NONE (ParticleLayer.RenderType).")
        .Method("AddToPanel", &ParticleLayer::AddToPanel,
                "Joins the panel system's per-frame pass (render-queue mode).")
        .Method("RemoveFromPanel", &ParticleLayer::RemoveFromPanel, "Leaves the pass.")
        .Method("UpdateUISort", &ParticleLayer::UpdateUISort,
                "Takes the target draw call's render queue (the pass calls it).")
        .Method("checkNeedUpdate", &ParticleLayer::checkNeedUpdate,
                "Whether some material's render queue differs from the computed one.")
        .Method("GetRendererMaterial", &ParticleLayer::GetRendererMaterial,
                "The material it changes on a renderer (shared or the renderer's copy).")
        .Method("UpdateSortingOrder", &ParticleLayer::UpdateSortingOrder,
                "Shifts the renderers' sorting orders from the panel's.")
        .Method("SetSortingOrder", &ParticleLayer::SetSortingOrder,
                "Moves every renderer's order by the change of base order.")
        .Method("Print", &ParticleLayer::Print, "Does nothing.");
}

}  // namespace orv
