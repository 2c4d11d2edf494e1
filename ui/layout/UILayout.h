#pragma once
// A container that lays out its direct children in a row, a column or a grid
// of cells, by the children's widget bounds, with alignment, padding and
// gaps. It lays out once at first activation and then whenever asked
// (repositionNow lays out once after the frame's updates, however often it
// was set). Main thread only.

#include <functional>
#include <vector>

#include "engine/math/Vector2.h"
#include "engine/math/Vector4.h"
#include "engine/scene/Behaviour.h"

namespace orv::engine {
class Transform;
}

namespace orv::toolkit {
class UIPanel;
}

namespace orv::ui {

class UILayout : public engine::Behaviour {
    ORV_TYPE(UILayout, engine::Behaviour)
public:
    enum class Direction { HorizontalLayout = 0, VerticalLayout = 1, TileLayout = 2 };
    enum class HorizontalAlign { Left = 0, Center = 1, Right = 2 };
    enum class VerticalAlign { Top = 0, Middle = 1, Bottom = 2 };

    Direction direction = Direction::HorizontalLayout;
    // Children per row of the tile layout; 0 or less puts them all in one row.
    int columns = 0;
    engine::Vector2 cellSize;
    HorizontalAlign horizontalAlign = HorizontalAlign::Center;
    VerticalAlign verticalAlign = VerticalAlign::Middle;
    bool hideInactive = true;
    // After a layout the panel moves the container back inside its clip area.
    bool keepWithinPanel = false;
    // x top, y bottom, z left, w right.
    engine::Vector4 padding;
    // Space between children: x across, y down.
    engine::Vector2 gap;
    std::function<void()> onReposition;

    bool repositionNow() const { return _requested; }
    // True asks for one layout after this frame's updates.
    void SetRepositionNow(bool value);

    void Reposition();
    // The direct children in order, only the active ones when hideInactive.
    std::vector<engine::Transform*> GetChildList() const;

protected:
    void Start() override;
    void LateUpdate() override;
    void OnDestroy() override { onReposition = nullptr; }

private:
    void Init();
    void LayoutLine(const std::vector<engine::Transform*>& children) const;
    void LayoutTiles(const std::vector<engine::Transform*>& children) const;

    toolkit::UIPanel* _panel = nullptr;
    bool _initialised = false;
    bool _requested = false;
};

}  // namespace orv::ui
