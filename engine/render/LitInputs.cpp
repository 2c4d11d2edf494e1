/*
 * Gathers what the lit program needs in two independent steps, one per renderer and one per view.
 * FillLighting tries the lightmap first, then a single probe, and otherwise leaves the defaults.
 * LitViewInputs packs the static scene settings into named four-number values, read at the time of
 * the call.
 */
#include "engine/render/LitInputs.h"

#include "engine/RenderSettings.h"
#include "engine/Time.h"
#include "engine/assets/Material.h"
#include "engine/assets/Shader.h"
#include "engine/render/Cubemap.h"
#include "engine/render/DrawList.h"
#include "engine/render/LightProbes.h"
#include "engine/render/LightmapSettings.h"
#include "engine/render/RenderView.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Transform.h"

namespace orv::engine {

bool IsLitMaterial(const Material* material) {
    const Shader* shader = material ? material->GetShader() : nullptr;
    return shader && shader->Program() == DeviceProgram::Lit;
}

void FillLighting(const Renderer& renderer, const Bounds& worldBounds, DrawLighting& out) {
    // Clears whatever an earlier renderer left in a reused struct.
    out = DrawLighting();
    out.lightmapScaleOffset = renderer.lightmapScaleOffset;
    const auto& lightmaps = LightmapSettings::lightmaps;
    const int index = renderer.lightmapIndex;
    if (index >= 0 && index < static_cast<int>(lightmaps.size())) {
        const LightmapData& data = lightmaps[static_cast<std::size_t>(index)];
        // A slot without a colour map falls through to the probes. The shadow mask is optional and
        // may be null here.
        if (const Texture2D* color = data.lightmapColor.Get()) {
            out.lightmap = color;
            out.shadowMask = data.shadowMask.Get();
            return;
        }
    }
    const LightProbes* probes = LightmapSettings::lightProbes.Get();
    if (!probes || renderer.lightProbeUsage != LightProbeUsage::BlendProbes) {
        return;
    }
    const Transform* anchor = renderer.probeAnchor.Get();
    // A set anchor replaces the bounds' centre, so several renderers given the same anchor get the
    // same probe.
    const int nearest = probes->Nearest(anchor ? anchor->Position() : worldBounds.center);
    // Nearest gives -1 when there are no probes.
    if (nearest >= 0) {
        out.probe = true;
        out.sh = probes->bakedProbes[static_cast<std::size_t>(nearest)];
    }
}

void LitViewInputs(const View& view, std::vector<ShaderValue>& values,
                   std::vector<ShaderTexture>& textures) {
    // Both lists are replaced, not extended, so a cube from an earlier view cannot linger.
    values.clear();
    textures.clear();
    // Mode 0 stands for no fog; the density and distances are sent either way.
    const float fogMode = RenderSettings::fog ? static_cast<float>(RenderSettings::fogMode) : 0.0f;
    const bool trilight = RenderSettings::ambientMode == AmbientMode::Trilight;
    // At t = 10 the _Time value is (0.5, 10, 20, 30).
    const float t = Time::time;
    values = {
        {"_FogColor", Vector4(RenderSettings::fogColor)},
        {"_FogParams",
         {fogMode, RenderSettings::fogDensity, RenderSettings::fogStartDistance,
          RenderSettings::fogEndDistance}},
        {"_AmbientSky", Vector4(RenderSettings::ambientSkyColor)},
        {"_AmbientEquator", Vector4(RenderSettings::ambientEquatorColor)},
        {"_AmbientGround", Vector4(RenderSettings::ambientGroundColor)},
        {"_AmbientParams", {trilight ? 1.0f : 0.0f, 0, 0, 0}},
        {"_CameraPos", {view.position.x, view.position.y, view.position.z, 1.0f}},
        {"_Time", {t / 20.0f, t, t * 2.0f, t * 3.0f}},
    };
    const auto* cube = RenderSettings::defaultReflectionMode == DefaultReflectionMode::Custom
                           ? Cast<Cubemap>(RenderSettings::customReflection.Get())
                           : nullptr;
    // The second reflection number is 1 exactly when the cube texture is added below, so the
    // shader can tell whether there is one to sample.
    const DeviceTexture* onDevice = cube ? cube->OnDevice() : nullptr;
    values.push_back(
        {"_ReflectionParams", {RenderSettings::reflectionIntensity, onDevice ? 1.0f : 0.0f, 0, 0}});
    if (onDevice) {
        textures.push_back({"_ReflectionCube", onDevice});
    }
}

}  // namespace orv::engine
