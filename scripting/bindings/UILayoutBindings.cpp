/*
 * Binds UILayout and the three enumerations its properties use. Scripts set the direction,
 * alignments and spacing, then either call Reposition to lay out at once or set repositionNow to
 * have it done later in the frame. A single callback slot reports each finished layout.
 */
#include "engine/scene/Transform.h"
#include "scripting/bind/EngineValues.h"
#include "scripting/bind/LuaRef.h"
#include "scripting/bind/ObjectStack.h"
#include "scripting/bind/ScriptHandler.h"
#include "scripting/bindings/Bindings.h"
#include "ui/layout/UILayout.h"

namespace orv {

void BindUILayout(bind::Registry& registry) {
    using ui::UILayout;
    using Direction = UILayout::Direction;
    using HAlign = UILayout::HorizontalAlign;
    using VAlign = UILayout::VerticalAlign;
    // The numbers are cast from the C++ enumerators, so script values follow along when the
    // enumeration changes. Scripts should therefore use the names and not fixed numbers.
    registry.Enum("UILayoutDirection", "How a UILayout arranges its children.")
        .Value("HorizontalLayout", static_cast<int>(Direction::HorizontalLayout), "One row.")
        .Value("VerticalLayout", static_cast<int>(Direction::VerticalLayout), "One column.")
        .Value("TileLayout", static_cast<int>(Direction::TileLayout), "Rows of cells.");
    registry.Enum("UILayoutHorizontalAlign", "Horizontal alignment in a UILayout.")
        .Value("Left", static_cast<int>(HAlign::Left), "Left edges.")
        .Value("Center", static_cast<int>(HAlign::Center), "Centred.")
        .Value("Right", static_cast<int>(HAlign::Right), "Right edges.");
    registry.Enum("UILayoutVerticalAlign", "Vertical alignment in a UILayout.")
        .Value("Top", static_cast<int>(VAlign::Top), "Top edges.")
        .Value("Middle", static_cast<int>(VAlign::Middle), "Centred.")
        .Value("Bottom", static_cast<int>(VAlign::Bottom), "Bottom edges.");

    using Callback = std::function<void()>;
    // With columns at 3, seven children in a tile layout fill rows of 3, 3 and 1; with columns at
    // 0 they share one row. After changing several properties, repositionNow is the cheaper
    // choice, since one layout then covers all the changes, whereas each call of Reposition lays
    // out again.
    registry.Class<UILayout>("UILayout", "Lays out its children in a row, a column or a grid.")
        .Property("direction", &UILayout::direction, "Row, column or tiles (UILayoutDirection).")
        .Property("columns", &UILayout::columns, "Children per tile row; 0 or less: one row.")
        .Property("cellSize", &UILayout::cellSize, "The tile layout's cell size.")
        .Property("horizontalAlign", &UILayout::horizontalAlign,
                  "Horizontal alignment (UILayoutHorizontalAlign).")
        .Property("verticalAlign", &UILayout::verticalAlign,
                  "Vertical alignment (UILayoutVerticalAlign).")
        .Property("hideInactive", &UILayout::hideInactive, "Inactive children are left out.")
        .Property("keepWithinPanel", &UILayout::keepWithinPanel,
                  "Moves back inside the panel's clip area after a layout.")
        .Property("padding", &UILayout::padding, "x top, y bottom, z left, w right.")
        .Property("gap", &UILayout::gap, "Space between children (x across, y down).")
        .Property(
            "onReposition",
            [](const UILayout& self) { return bind::HeldFunction(self.onReposition); },
            [](UILayout& self, const bind::LuaFunction& f) {
                // ToSlot wraps the script function as a std::function, and HeldFunction in the
                // getter gives back the function held by the slot. The assignment replaces an
                // earlier callback: this is one slot, not a list like a button's onClick.
                self.onReposition = bind::ToSlot<Callback>(f);
            },
            "Called after each layout.")
        .Property("repositionNow", &UILayout::repositionNow, &UILayout::SetRepositionNow,
                  "Set true to lay out once after this frame's updates.")
        .Method("Reposition", &UILayout::Reposition, "Lays out now.")
        .Method("GetChildList", &UILayout::GetChildList, "The transforms it lays out, in order.");
}

}  // namespace orv
