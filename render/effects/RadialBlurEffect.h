#pragma once
// A two-pass radial blur over its camera's image: the image is blurred
// toward `center` at a reduced size, then blended with the sharp image by
// the distance from the centre times `intensity` (the centre stays sharp).
// `center` is in viewport units. Main thread only.

#include <memory>

#include "engine/Object.h"
#include "engine/math/Vector2.h"
#include "engine/scene/Behaviour.h"

namespace orv::engine {
class Camera;
class Material;
class RenderTexture;
}  // namespace orv::engine

namespace orv::render {

class RadialBlurEffect final : public engine::Behaviour {
    ORV_TYPE(RadialBlurEffect, engine::Behaviour)
public:
    // Down-samples past this leave a one-pixel image anyway.
    static constexpr int kMaxDownSample = 15;

    RadialBlurEffect() = default;
    // A copy takes the settings and makes its own material.
    RadialBlurEffect(const RadialBlurEffect& other);

    // The blur works at the image's size shifted right by this (1: half).
    int downSample = 1;
    float intensity = 1.0f;
    engine::Vector2 center;
    float sampleDistance = 1.0f;

    // The size the blur works at for a source image: each side shifted
    // right by downSample clamped to 0..kMaxDownSample, at least 1 pixel.
    static int BlurSide(int side, int downSample);

    engine::Material* material() const { return _material.get(); }
    // The blur image's size in the last rendered frame (0 before).
    int lastBlurWidth() const { return _lastWidth; }
    int lastBlurHeight() const { return _lastHeight; }

    // The camera's post-image step: `destination` null is the screen.
    void OnRenderImage(engine::RenderTexture& source, engine::RenderTexture* destination);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    std::shared_ptr<engine::Material> _material;
    engine::Ref<engine::Camera> _hooked;
    int _lastWidth = 0;
    int _lastHeight = 0;
};

}  // namespace orv::render
