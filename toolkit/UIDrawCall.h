#pragma once
// One draw of a panel: neighbouring widgets (by depth) that share material
// and texture, their quads joined into one geometry in the panel's space.
// The panel's pass keeps the geometry while none of its widgets changed and
// submits it to the render layer every frame.

#include <memory>
#include <vector>

#include "engine/assets/Material.h"
#include "engine/assets/Texture.h"
#include "engine/render/DrawRequest.h"

namespace orv::toolkit {

class UIPanel;
class UIWidget;

class UIDrawCall {
public:
    UIPanel* panel = nullptr;
    engine::Ref<engine::Material> material;
    engine::Ref<engine::Texture> texture;
    // Given by the panel system's pass (3000 upwards, in panel order).
    int renderQueue = 3000;
    int sortingOrder = 0;
    int depthStart = 0;
    int depthEnd = 0;
    std::vector<UIWidget*> widgets;
    std::shared_ptr<const engine::DrawGeometry> geometry;
    // How often the geometry was built (tests, diagnostics).
    int rebuildCount = 0;
    bool dirty = true;

    // Joins the widgets' panel-space quads into a new geometry.
    void Rebuild();
};

}  // namespace orv::toolkit
