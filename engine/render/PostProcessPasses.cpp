/*
 * Runs a camera's image through depth of field, bloom and a final composite, using temporary
 * render textures between the steps. For picks the profile and returns null when nothing would
 * change, NeedsDepth tells whether a depth texture is required, and Run does the drawing. The pass
 * materials are shared for the whole process, so each pass sets its inputs just before its blit
 * and clears texture inputs afterwards. Each temporary texture is released once the last blit that
 * reads it has been issued.
 */
#include "engine/render/PostProcessPasses.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "engine/assets/Material.h"
#include "engine/assets/Shader.h"
#include "engine/math/Vector4.h"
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
    // Held by pointer, so references handed out earlier stay valid when the vector grows.
    materials.push_back(std::make_shared<Material>(Shader::Find(shader)));
    materials.back()->SetName(shader);
    return *materials.back();
}

// A missing, disabled or zero exposure all read as 0, which leaves the image as it is because 2^0
// = 1.
float ExposureOf(const PostProcessProfile& profile) {
    const auto& exposure = profile.stencilExposure;
    return exposure && exposure->enabled ? exposure->exposure : 0.0f;
}

// The bloom image at half size; the caller releases it.
RenderTexture* BloomImage(const BloomSettings& bloom, RenderTexture& source) {
    // Halving a one-pixel side gives 0, so each side is kept at 1 or more. A 1920 x 1080 source
    // gives 960 x 540.
    const int width = std::max(source.Width() / 2, 1);
    const int height = std::max(source.Height() / 2, 1);
    Material& material = PassMaterial("Hidden/Postprocessing/Bloom");
    material.SetFloat("_Threshold", bloom.threshold);
    RenderTexture* bright = RenderTexture::GetTemporary(width, height);
    Graphics::Blit(&source, bright, &material, 0);
    // A blit needs separate source and destination, so the horizontal blur goes into this second
    // texture and the vertical one returns to the first.
    RenderTexture* across = RenderTexture::GetTemporary(width, height);
    // One texel in uv units: 1/960 for a width of 960.
    material.SetVector("_BlurDirection", {1.0f / static_cast<float>(width), 0, 0, 0});
    Graphics::Blit(bright, across, &material, 1);
    material.SetVector("_BlurDirection", {0, 1.0f / static_cast<float>(height), 0, 0});
    Graphics::Blit(across, bright, &material, 1);
    RenderTexture::ReleaseTemporary(across);
    return bright;
}

const DepthOfFieldSettings* DepthOfFieldOf(const PostProcessProfile& profile) {
    const auto& dof = profile.depthOfField;
    return dof && dof->enabled ? &*dof : nullptr;
}

// Also maps NaN to `low`.
float AtLeast(float value, float low) {
    return value >= low ? value : low;
}

// Each pixel's circle goes into alpha first, then one gather blurs by it.
void DepthOfFieldPass(const DepthOfFieldSettings& settings, RenderTexture& source,
                      RenderTexture* destination) {
    const DepthOfFieldLens lens = DepthOfFieldLens::From(settings);
    const int width = std::max(source.Width(), 1);
    const int height = std::max(source.Height(), 1);
    Material& material = PassMaterial("Hidden/Postprocessing/DepthOfField");
    material.SetVector("_DofParams", {lens.focus, lens.factor, lens.largest, 0});
    material.SetVector("_DofTexel",
                       {1.0f / static_cast<float>(width), 1.0f / static_cast<float>(height),
                        static_cast<float>(width), static_cast<float>(height)});
    RenderTexture* circles = RenderTexture::GetTemporary(width, height);
    Graphics::Blit(&source, circles, &material, 0);
    // The second pass reads the circles as its main texture, so the source image comes in under
    // its own name.
    material.SetTexture("_DofSource", &source);
    Graphics::Blit(circles, destination, &material, 1);
    // The material outlives this call, so it must not go on referring to the caller's image.
    material.SetTexture("_DofSource", nullptr);
    RenderTexture::ReleaseTemporary(circles);
}

}  // namespace

DepthOfFieldLens DepthOfFieldLens::From(const DepthOfFieldSettings& settings) {
    constexpr float kFilmHeight = 0.024f;
    // The widest blur, as a fraction of the image height: wider would need
    // more taps than a phone's budget allows.
    constexpr float kLargest = 0.04f;
    // Millimetres become metres. AtLeast comes first because a NaN would pass through std::clamp.
    const float f = std::clamp(AtLeast(settings.focalLength, 1.0f), 1.0f, 300.0f) / 1000.0f;
    const float aperture = AtLeast(settings.aperture, 0.05f);
    DepthOfFieldLens lens;
    lens.focus = AtLeast(settings.focusDistance, f + 0.001f);
    // The limits above keep both aperture and focus - f positive, so the divisor is never zero.
    // For 50 mm, f/5.6 and a focus of 10: 0.0025 / (5.6 * 9.95 * 0.048) is about 0.00093.
    lens.factor = f * f / (aperture * (lens.focus - f) * 2.0f * kFilmHeight);
    lens.largest = kLargest;
    return lens;
}

float DepthOfFieldLens::Radius(float eyeDepth) const {
    // Avoids dividing by zero at the eye. With the 50 mm example focused at 10, depth 20 gives
    // about 0.00047, while depth 0.1 gives about -0.093 and is limited to -0.04.
    const float z = std::max(eyeDepth, 1e-5f);
    return std::clamp(factor * (z - focus) / z, -largest, largest);
}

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
    // Bloom and vignette count when enabled, even at zero intensity; exposure counts only when it
    // is not 0.
    const bool any = profile->bloom.enabled || profile->vignette.enabled ||
                     ExposureOf(*profile) != 0.0f || DepthOfFieldOf(*profile);
    return any ? profile : nullptr;
}

bool PostProcessPasses::NeedsDepth(const PostProcessProfile& profile) {
    return DepthOfFieldOf(profile) != nullptr;
}

void PostProcessPasses::Run(const PostProcessProfile& profile, RenderTexture& image,
                            RenderTexture* destination) {
    RenderTexture* source = &image;
    RenderTexture* focused = nullptr;
    if (const DepthOfFieldSettings* dof = DepthOfFieldOf(profile)) {
        const bool more =
            profile.bloom.enabled || profile.vignette.enabled || ExposureOf(profile) != 0.0f;
        // With no other effect on, depth of field draws straight to the destination, saving a
        // temporary texture and the composite.
        if (!more) {
            DepthOfFieldPass(*dof, image, destination);
            return;
        }
        focused = RenderTexture::GetTemporary(image.Width(), image.Height());
        DepthOfFieldPass(*dof, image, focused);
        source = focused;
    }
    // Bloom is taken from the focused image when there is one, so the glow matches what the
    // composite draws.
    RenderTexture* bloom = profile.bloom.enabled ? BloomImage(profile.bloom, *source) : nullptr;
    Material& composite = PassMaterial("Hidden/Postprocessing/Uber");
    composite.SetFloat("_Exposure", ExposureOf(profile));
    // The shared material keeps values from the previous run, so effects that are off must be
    // written as 0.
    composite.SetFloat("_BloomIntensity", bloom ? profile.bloom.intensity : 0.0f);
    composite.SetTexture("_BloomTex", bloom);
    composite.SetFloat("_VignetteIntensity",
                       profile.vignette.enabled ? profile.vignette.intensity : 0.0f);
    Graphics::Blit(source, destination, &composite, 0);
    // Cleared before the release below, since the material lives on and the bloom texture goes
    // back for reuse.
    composite.SetTexture("_BloomTex", nullptr);
    if (bloom) {
        RenderTexture::ReleaseTemporary(bloom);
    }
    if (focused) {
        RenderTexture::ReleaseTemporary(focused);
    }
}

}  // namespace orv::engine
