/*
 * Merges the boxes of the widgets under a transform into one, measured in another transform's
 * space or, when that is null, in world space.
 */
#include "toolkit/WidgetBounds.h"

#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "toolkit/UIWidget.h"

namespace orv::toolkit {

engine::Bounds CalculateRelativeWidgetBounds(const engine::Transform* relativeTo,
                                             const engine::Transform* content,
                                             bool considerInactive) {
    engine::Bounds bounds;
    if (!content) {
        return bounds;
    }
    bool first = true;
    for (UIWidget* widget :
         content->GetSceneObject()->GetComponentsInChildren<UIWidget>(considerInactive)) {
        // A disabled widget can sit on an active object, so its own flag is checked too.
        if (!considerInactive && !widget->Enabled()) {
            continue;
        }
        const engine::Bounds b = widget->RelativeBounds(relativeTo);
        // The first box replaces the default one, which would otherwise draw the origin into the
        // result.
        if (first) {
            bounds = b;
            first = false;
        } else {
            bounds.Encapsulate(b);
        }
    }
    return bounds;
}

}  // namespace orv::toolkit
