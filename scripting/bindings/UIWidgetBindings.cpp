/*
 * Publishes the base properties of UI widgets: size, anchor, order, colour, material and corners.
 * Writes that affect drawing go through setters, while raycastTarget is a bare member. The corner
 * properties hand scripts copies made at the moment of reading.
 */
#include <vector>

#include "scripting/bind/EngineValues.h"
#include "scripting/bindings/ToolkitBindings.h"
#include "toolkit/UIWidget.h"

namespace orv {

void BindUIWidget(bind::Registry& registry) {
    using toolkit::UIWidget;
    // These numbers are literals, not casts from toolkit::Pivot, so the two must be kept in step
    // by hand. They run row by row: row times 3 plus column, so BottomLeft is 2 * 3 + 0 = 6.
    registry.Enum("UIWidgetPivot", "The nine anchor points of a widget's rectangle.")
        .Value("TopLeft", 0)
        .Value("Top", 1)
        .Value("TopRight", 2)
        .Value("Left", 3)
        .Value("Center", 4)
        .Value("Right", 5)
        .Value("BottomLeft", 6)
        .Value("Bottom", 7)
        .Value("BottomRight", 8);
    registry
        .Class<UIWidget>("UIWidget",
                         "A rectangle the UI draws, ordered by depth in its panel (the nearest "
                         "UIPanel on its object or above it; without one it draws nothing).")
        .Property("width", &UIWidget::width, &UIWidget::SetWidth, "Width in UI pixels.")
        .Property("height", &UIWidget::height, &UIWidget::SetHeight, "Height in UI pixels.")
        .Property(
            "pivot", [](const UIWidget& w) { return static_cast<int>(w.pivot()); },
            [](UIWidget& w, int p) {
                // Covers the nine pivots of the enum above; 9 or -1 never reaches the cast, and
                // the widget keeps its pivot.
                if (p >= 0 && p <= 8) {
                    w.SetPivot(static_cast<toolkit::Pivot>(p));
                }
            },
            "Its anchor point (UIWidgetPivot).")
        .Property("depth", &UIWidget::depth, &UIWidget::SetDepth, "Its order in its panel.")
        .Property("color", &UIWidget::color, &UIWidget::SetColor, "Its colour, alpha included.")
        .Property("alpha", &UIWidget::alpha, &UIWidget::SetAlpha, "Its opacity 0..1.")
        .Property("material", &UIWidget::material, &UIWidget::SetMaterial,
                  "Its own material; nil draws the default one.")
        .Property("raycastTarget", &UIWidget::raycastTarget, "Whether touches hit it.")
        .ReadOnly("mainTexture", &UIWidget::mainTexture, "What its quads sample.")
        .ReadOnly(
            "localCorners",
            [](const UIWidget& x) {
                // The result is held in a local so that begin and end below belong to one
                // container; two separate calls could give iterators of two different ones.
                auto c = x.LocalCorners();
                // Copied into a vector, the form in which the binding returns an array. Editing it
                // in a script does not reshape the widget.
                return std::vector<engine::Vector3>(c.begin(), c.end());
            },
            "Corners in local pixels (BL, TL, TR, BR).")
        .ReadOnly(
            "worldCorners",
            [](const UIWidget& x) {
                auto c = x.WorldCorners();
                // A snapshot: once the widget or a parent moves, the script has to read the
                // property again.
                return std::vector<engine::Vector3>(c.begin(), c.end());
            },
            "Corners in world space.")
        .Method("SetDimensions", &UIWidget::SetDimensions, "Sets width and height.")
        .Method("MarkAsChanged", &UIWidget::MarkAsChanged, "Fills it again at the next pass.");
}

}  // namespace orv
