/*
 * Writes one colour to the renderer's materials every frame, so a new colour shows at the next
 * update.
 */
#include "effects/RendererColor.h"

#include "engine/scene/SceneObject.h"

namespace orv {

void RendererColor::Start() {
    renders = {GetSceneObject()->GetComponent<engine::Renderer>()};
}

void RendererColor::Update() {
    for (const auto& entry : renders) {
        engine::Renderer* renderer = entry.Get();
        if (!renderer || renderer->sharedMaterials().empty()) {
            continue;
        }
        for (engine::Material* material : renderer->materials()) {
            if (material) {
                material->SetColor(m_Color);
            }
        }
    }
}

void RendererColor::SetColor(int r, int g, int b, int a) {
    // Integer bytes become floats without clamping: 255 gives 1, 128 about 0.502, and 510 would
    // give 2.
    m_Color = engine::Color(r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f);
}

}  // namespace orv
