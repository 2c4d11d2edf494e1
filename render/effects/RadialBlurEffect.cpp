/*
 * While enabled, the effect sits in the camera's image callback and draws each image through two
 * passes of one material. Pass 0 writes a reduced copy into a temporary texture; pass 1 combines
 * the sharp source with that texture into the destination. The material is made on the first image
 * and kept for later ones.
 */
#include "render/effects/RadialBlurEffect.h"

#include <algorithm>

#include "engine/assets/Material.h"
#include "engine/render/Camera.h"
#include "engine/render/Graphics.h"
#include "engine/render/RenderTexture.h"
#include "engine/scene/SceneObject.h"
#include "res/lifetime/ShaderCache.h"

namespace orv::render {

RadialBlurEffect::RadialBlurEffect(const RadialBlurEffect& other)
    : Behaviour(other),
      downSample(other.downSample),
      intensity(other.intensity),
      center(other.center),
      sampleDistance(other.sampleDistance) {}

int RadialBlurEffect::BlurSide(int side, int downSample) {
    // A negative or huge shift is not a size: clamp it, keep one pixel.
    const int shift = std::clamp(downSample, 0, kMaxDownSample);
    // A side of 1920 with a shift of 1 gives 960; a side of 3 with a shift of 2 would give 0, so
    // the lower bound makes it 1.
    return std::max(side >> shift, 1);
}

void RadialBlurEffect::OnEnable() {
    auto* camera = GetSceneObject()->GetComponent<engine::Camera>();
    if (!camera) {
        return;
    }
    const engine::Ref<RadialBlurEffect> self(this);
    camera->onRenderImage = [self](engine::RenderTexture& source,
                                   engine::RenderTexture* destination) {
        // The callback can outlast the effect; the image must still reach the destination then, so
        // it is copied unchanged.
        if (RadialBlurEffect* effect = self.Get()) {
            effect->OnRenderImage(source, destination);
        } else {
            engine::Graphics::Blit(&source, destination);
        }
    };
    _hooked = camera;
}

void RadialBlurEffect::OnDisable() {
    // Unhooks the camera recorded in OnEnable instead of looking one up again.
    if (engine::Camera* camera = _hooked.Get()) {
        camera->onRenderImage = nullptr;
    }
    _hooked = nullptr;
}

void RadialBlurEffect::OnRenderImage(engine::RenderTexture& source,
                                     engine::RenderTexture* destination) {
    if (!_material) {
        _material = std::make_shared<engine::Material>(
            ShaderCache::LoadShader("Hidden/Postprocessing/RadialBlur"));
        _material->SetName("RadialBlur");
    }
    engine::Material& material = *_material;
    material.SetVector("_Center", {center.x, center.y, 0, 0});
    material.SetFloat("_SampleDistance", sampleDistance);
    _lastWidth = BlurSide(source.Width(), downSample);
    _lastHeight = BlurSide(source.Height(), downSample);
    engine::RenderTexture* blurred =
        engine::RenderTexture::GetTemporary(_lastWidth, _lastHeight, 0, source.Format());
    engine::Graphics::Blit(&source, blurred, &material, 0);
    material.SetFloat("_Intensity", intensity);
    material.SetTexture("_BlurTex", blurred);
    engine::Graphics::Blit(&source, destination, &material, 1);
    // The material outlives this call, so it must let go of the temporary texture before that is
    // released.
    material.SetTexture("_BlurTex", nullptr);
    engine::RenderTexture::ReleaseTemporary(blurred);
}

}  // namespace orv::render
