#include "engine/render/PostProcessPasses.h"

#include <algorithm>
#include <memory>

#include "engine/assets/Material.h"
#include "engine/assets/Shader.h"
#include "engine/render/Camera.h"
#include "engine/render/Graphics.h"
#include "engine/render/PostProcessVolume.h"
#include "engine/render/RenderTexture.h"
#include "engine/scene/SceneObject.h"

namespace orv::engine {

namespace {

Material& PassMaterial(const char* shader) {
    // One per shader for the process, like the blit's copy material.
    static std::vector<std::shared_ptr<Material>> materials;
    for (const auto& material : materials) {
        if (material->ShaderName() == shader) {
            return *material;
        }
    }
    materials.push_back(std::make_shared<Material>(Shader::Find(shader)));
    materials.back()->SetName(shader);
    return *materials.back();
}

float ExposureOf(const PostProcessProfile& profile) {
    const auto& exposure = profile.stencilExposure;
    return exposure && exposure->enabled ? exposure->exposure : 0.0f;
}

// The bloom image at half size; the caller releases it.
RenderTexture* BloomImage(const BloomSettings& bloom, RenderTexture& source) {
    const int width = std::max(source.Width() / 2, 1);
    const int height = std::max(source.Height() / 2, 1);
    Material& material = PassMaterial("Hidden/Postprocessing/Bloom");
    material.SetFloat("_Threshold", bloom.threshold);
    RenderTexture* bright = RenderTexture::GetTemporary(width, height);
    Graphics::Blit(&source, bright, &material, 0);
    RenderTexture* across = RenderTexture::GetTemporary(width, height);
    material.SetVector("_BlurDirection", {1.0f / static_cast<float>(width), 0, 0, 0});
    Graphics::Blit(bright, across, &material, 1);
    material.SetVector("_BlurDirection", {0, 1.0f / static_cast<float>(height), 0, 0});
    Graphics::Blit(across, bright, &material, 1);
    RenderTexture::ReleaseTemporary(across);
    return bright;
}

}  // namespace

const PostProcessProfile* PostProcessPasses::For(const Camera& camera) {
    SceneObject* object = camera.GetSceneObject();
    auto* volume = object ? object->GetComponent<PostProcessVolume>() : nullptr;
    if (!volume || !volume->IsActiveAndEnabled()) {
        return nullptr;
    }
    const PostProcessProfile* profile = volume->renderedProfile();
    if (!profile) {
        return nullptr;
    }
    const bool any =
        profile->bloom.enabled || profile->vignette.enabled || ExposureOf(*profile) != 0.0f;
    return any ? profile : nullptr;
}

void PostProcessPasses::Run(const PostProcessProfile& profile, RenderTexture& source,
                            RenderTexture* destination) {
    RenderTexture* bloom = profile.bloom.enabled ? BloomImage(profile.bloom, source) : nullptr;
    Material& composite = PassMaterial("Hidden/Postprocessing/Uber");
    composite.SetFloat("_Exposure", ExposureOf(profile));
    composite.SetFloat("_BloomIntensity", bloom ? profile.bloom.intensity : 0.0f);
    composite.SetTexture("_BloomTex", bloom);
    composite.SetFloat("_VignetteIntensity",
                       profile.vignette.enabled ? profile.vignette.intensity : 0.0f);
    Graphics::Blit(&source, destination, &composite, 0);
    composite.SetTexture("_BloomTex", nullptr);
    if (bloom) {
        RenderTexture::ReleaseTemporary(bloom);
    }
}

}  // namespace orv::engine
