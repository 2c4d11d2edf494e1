/*
 * Packs the coordinates into a vector and leaves the index check to the renderer.
 */
#include "util/LineRendererExt.h"

#include "engine/render/LineRenderer.h"

namespace orv {

void LineRendererExt::SetPosition(engine::LineRenderer* line, int i, float x, float y, float z) {
    if (line) {
        line->SetPosition(i, {x, y, z});
    }
}

}  // namespace orv
