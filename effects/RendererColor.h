#pragma once
// Tints the renderer of its object: every frame each of the renderer's own
// material copies gets m_Color as its main colour.

#include <vector>

#include "engine/math/Color.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Behaviour.h"

namespace orv {

class RendererColor : public engine::Behaviour {
    ORV_TYPE(RendererColor, engine::Behaviour)
public:
    RendererColor() = default;
    RendererColor(const RendererColor& other) = default;

    engine::Color m_Color{1, 1, 1, 1};
    // Replaced at start by this object's renderer.
    std::vector<engine::Ref<engine::Renderer>> renders;

    // Bytes 0..255 per channel.
    void SetColor(int r, int g, int b, int a);

protected:
    void Start() override;
    void Update() override;
};

}  // namespace orv
