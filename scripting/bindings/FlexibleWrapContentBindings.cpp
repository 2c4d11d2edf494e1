/*
 * Binds a recycling list's settings, its two callbacks, the two ways of collecting its children
 * and a manual recycling pass. Set onInitializeItem before calling a Sort method with true, since
 * that call already labels the items.
 */
#include "engine/scene/SceneObject.h"
#include "scripting/bind/EngineValues.h"
#include "scripting/bind/LuaRef.h"
#include "scripting/bind/ObjectStack.h"
#include "scripting/bind/ScriptHandler.h"
#include "scripting/bindings/Bindings.h"
#include "ui/layout/FlexibleWrapContent.h"

namespace orv {

void BindFlexibleWrapContent(bind::Registry& registry) {
    using ui::FlexibleWrapContent;
    using F = FlexibleWrapContent;
    using Init = std::function<void(engine::SceneObject*, int, int)>;
    using Scroll = std::function<void()>;
    // minIndex and maxIndex work as a pair: -9 and 0 bound the list to ten data indices, while 0
    // and 0 mean no limit, so equal bounds cannot describe a list of one entry.
    registry
        .Class<F>("FlexibleWrapContent",
                  "A recycling vertical list: a few items relabelled with data indices.")
        .Property("itemSize", &F::itemSize, "Initial vertical spacing of the items.")
        .Property("cullContent", &F::cullContent, "Kept for scripts; not consulted.")
        .Property("minIndex", &F::minIndex, "Lowest data index; equal to maxIndex: no limit.")
        .Property("maxIndex", &F::maxIndex, "Highest data index; equal to minIndex: no limit.")
        .Property("hideInactive", &F::hideInactive, "Inactive items are not collected.")
        .Property(
            "onInitializeItem",
            [](const F& self) { return bind::HeldFunction(self.onInitializeItem); },
            [](F& self, const bind::LuaFunction& f) {
                // ToSlot turns the Lua function into a callable with Init's signature, and
                // HeldFunction in the getter hands the script its function back. Init therefore
                // has to stay compatible with the field's type.
                self.onInitializeItem = bind::ToSlot<Init>(f);
            },
            "Called with (item, sorted position, data index) when an item takes an index.")
        .Property(
            "onScroll", [](const F& self) { return bind::HeldFunction(self.onScroll); },
            [](F& self, const bind::LuaFunction& f) { self.onScroll = bind::ToSlot<Scroll>(f); },
            "Called after each recycling pass.")
        .Method("SortBasedOnScrollMovement", &F::SortBasedOnScrollMovement,
                "Takes the children topmost first and indexes them from -1; true labels them.")
        .Method("SortAlphabetically", &F::SortAlphabetically,
                "Takes the children by name and indexes them from -1; true labels them.")
        .Method("WrapContent", &F::WrapContent, "Runs the recycling pass now.")
        .ReadOnly("realIndexList", &F::realIndexList, "The data index of each item.")
        .ReadOnly("sortedIndex", &F::sortedIndex, "Item positions by data index, highest first.");
}

}  // namespace orv
