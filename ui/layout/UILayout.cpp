/*
 * Arranges a container's direct children by setting their local positions, leaving their scale and
 * depth as they are. Reposition does the work: it gathers the children, passes them to the line or
 * the tile routine, lets the panel pull the container back and then calls the callback. Start lays
 * out once and disables the component. A later request enables it again, so that LateUpdate runs,
 * lays out and disables it once more, while a direct call to Reposition works at any time.
 */
#include "ui/layout/UILayout.h"

#include <algorithm>

#include "engine/math/Bounds.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "toolkit/UIPanel.h"
#include "toolkit/UIScrollView.h"
#include "toolkit/WidgetBounds.h"

namespace orv::ui {

namespace {

// The widgets under t in its own space, scaled by its local scale.
engine::Bounds ScaledBounds(const engine::Transform* t, bool considerInactive) {
    // With t as both arguments the bounds leave out t's own scale, so it is applied below. The
    // result is relative to t's origin and doesn't include its position or rotation.
    const engine::Bounds b = toolkit::CalculateRelativeWidgetBounds(t, t, considerInactive);
    const engine::Vector3& s = t->LocalScale();
    const engine::Vector3 lo = b.min();
    const engine::Vector3 hi = b.max();
    engine::Bounds scaled;
    // A negative scale swaps the corners, so they are sorted again: x from -10 to 30 at scale -1
    // gives 10 and -30, and the bounds run from -30 to 10.
    scaled.SetMinMax(engine::Vector3::Min({lo.x * s.x, lo.y * s.y, lo.z * s.z},
                                          {hi.x * s.x, hi.y * s.y, hi.z * s.z}),
                     engine::Vector3::Max({lo.x * s.x, lo.y * s.y, lo.z * s.z},
                                          {hi.x * s.x, hi.y * s.y, hi.z * s.z}));
    return scaled;
}

}  // namespace

void UILayout::SetRepositionNow(bool value) {
    _requested = value;
    // False only drops the request; if the component is enabled, the next LateUpdate turns it off
    // without a layout.
    if (value) {
        SetEnabled(true);
    }
}

void UILayout::Init() {
    _initialised = true;
    _panel = toolkit::UIPanel::Find(GetTransform());
}

void UILayout::Start() {
    Init();
    Reposition();
    SetEnabled(false);
}

void UILayout::LateUpdate() {
    if (_requested) {
        Reposition();
    }
    SetEnabled(false);
}

std::vector<engine::Transform*> UILayout::GetChildList() const {
    std::vector<engine::Transform*> children;
    const engine::Transform* transform = GetTransform();
    for (int i = 0; i < transform->ChildCount(); ++i) {
        engine::Transform* child = transform->GetChild(i);
        // Tests the child's own flag, not the hierarchy's, so an inactive container still lists
        // its children.
        if (!hideInactive || child->GetSceneObject()->ActiveSelf()) {
            children.push_back(child);
        }
    }
    return children;
}

void UILayout::Reposition() {
    // A call that comes before Start finds the panel here. On an inactive object this is put off,
    // and the panel step below is then skipped.
    if (!_initialised && GetSceneObject()->ActiveInHierarchy()) {
        Init();
    }
    // Cleared for direct calls too, so a pending request isn't served a second time in LateUpdate.
    _requested = false;
    const std::vector<engine::Transform*> children = GetChildList();
    if (!children.empty()) {
        if (direction == Direction::TileLayout) {
            LayoutTiles(children);
        } else {
            LayoutLine(children);
        }
    }
    if (keepWithinPanel && _panel) {
        engine::Transform* self = GetTransform();
        // The bounds are taken after the children have moved, so the panel works with the new
        // extents.
        _panel->ConstrainTargetToBounds(
            self, toolkit::CalculateRelativeWidgetBounds(_panel->GetTransform(), self));
        if (auto* scrollView = _panel->GetSceneObject()->GetComponent<toolkit::UIScrollView>()) {
            scrollView->UpdateScrollbars();
        }
    }
    if (onReposition) {
        onReposition();
    }
}

void UILayout::LayoutLine(const std::vector<engine::Transform*>& children) const {
    const bool horizontal = direction == Direction::HorizontalLayout;
    // Measured before any child moves, so edge alignment uses the extents the children had on
    // entry.
    const engine::Bounds own = ScaledBounds(GetTransform(), !hideInactive);
    const engine::Vector3 c = own.center;
    const engine::Vector3 s = own.size();
    std::vector<engine::Bounds> bounds;
    float total = 0;
    for (const engine::Transform* child : children) {
        bounds.push_back(ScaledBounds(child, !hideInactive));
        total += horizontal ? bounds.back().size().x : bounds.back().size().y;
    }
    const float n = static_cast<float>(children.size());
    if (horizontal) {
        // Gaps lie only between children: three of width 100 with a gap of 10 span 320, and
        // centred on 0 they start at -160. Reposition never passes an empty list, so n is at least
        // 1.
        const float span = total + gap.x * (n - 1);
        float x = c.x - span / 2;
        if (horizontalAlign == HorizontalAlign::Left) {
            x = c.x - s.x / 2 + padding.z;
        } else if (horizontalAlign == HorizontalAlign::Right) {
            x = c.x + s.x / 2 - span - padding.w;
        }
        for (std::size_t i = 0; i < children.size(); ++i) {
            const engine::Vector3 cc = bounds[i].center;
            const engine::Vector3 cs = bounds[i].size();
            float y = -cc.y;
            if (verticalAlign == VerticalAlign::Top) {
                y = (s.y - cs.y) / 2 - cc.y;
            } else if (verticalAlign == VerticalAlign::Bottom) {
                y = (cs.y - s.y) / 2 - cc.y;
            }
            const float z = children[i]->LocalPosition().z;
            // x is the left edge of the child's bounds. Taking off cc.x allows for an origin away
            // from their centre: edge -160, width 100 and centre 20 give position -130, and the
            // bounds again start at -160.
            children[i]->SetLocalPosition({x + cs.x / 2 - cc.x, y, z});
            x += cs.x + gap.x;
        }
        return;
    }
    const float span = total + gap.y * (n - 1);
    // y is the top edge of the next child and falls as the column goes down.
    float y = c.y + span / 2;
    if (verticalAlign == VerticalAlign::Top) {
        y = c.y + s.y / 2 - padding.x;
    } else if (verticalAlign == VerticalAlign::Bottom) {
        // Starts a whole span above the padded bottom edge, so that the last child ends on it:
        // height 400 around 0, padding 10 and span 320 start at 130 and end at -190.
        y = c.y + padding.y + span - s.y / 2;
    }
    for (std::size_t i = 0; i < children.size(); ++i) {
        const engine::Vector3 cc = bounds[i].center;
        const engine::Vector3 cs = bounds[i].size();
        float x = -cc.x;
        if (horizontalAlign == HorizontalAlign::Left) {
            x = (cs.x - s.x) / 2 - cc.x;
        } else if (horizontalAlign == HorizontalAlign::Right) {
            x = (s.x - cs.x) / 2 - cc.x;
        }
        const float z = children[i]->LocalPosition().z;
        children[i]->SetLocalPosition({x, y - cs.y / 2 - cc.y, z});
        y -= cs.y + gap.y;
    }
}

void UILayout::LayoutTiles(const std::vector<engine::Transform*>& children) const {
    const engine::Bounds own = ScaledBounds(GetTransform(), !hideInactive);
    const engine::Vector3 c = own.center;
    const engine::Vector3 s = own.size();
    const int n = static_cast<int>(children.size());
    // No column count: one row of all children rather than a division by zero.
    const int perRow = columns > 0 ? columns : n;
    // Rounds up so that a part-filled last row counts: 7 children at 3 per row give 9 / 3 = 3
    // rows.
    const int rows = (n + perRow - 1) / perRow;
    const float gridWidth = cellSize.x * perRow + gap.x * (perRow - 1);
    const float gridHeight = cellSize.y * rows + gap.y * (rows - 1);

    float startX = c.x - gridWidth / 2;
    if (horizontalAlign == HorizontalAlign::Left) {
        startX = c.x - s.x / 2 + padding.z;
    } else if (horizontalAlign == HorizontalAlign::Right) {
        startX = c.x + s.x / 2 - gridWidth - padding.w;
    }
    float y = c.y + gridHeight / 2;
    if (verticalAlign == VerticalAlign::Top) {
        y = c.y + s.y / 2 - padding.x;
    } else if (verticalAlign == VerticalAlign::Bottom) {
        y = c.y + padding.y + gridHeight - s.y / 2;
    }
    float x = startX;
    for (int i = 0; i < n; ++i) {
        const engine::Bounds b = ScaledBounds(children[i], !hideInactive);
        const float z = children[i]->LocalPosition().z;
        // Puts the centre of the child's bounds, not its origin, half a cell right of x and half a
        // cell below y.
        children[i]->SetLocalPosition(
            {x + cellSize.x / 2 - b.center.x, y - cellSize.y / 2 - b.center.y, z});
        x += b.size().x + gap.x;
        if ((i + 1) % perRow == 0) {
            y -= b.size().y + gap.y;
            x = startX;
        }
    }
}

}  // namespace orv::ui
