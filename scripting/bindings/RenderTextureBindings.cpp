// Render textures for the scripts. One made with New lives until it is
// destroyed (Object.Destroy); temporary ones go back with ReleaseTemporary.

#include <memory>

#include "engine/assets/CreatedAssets.h"
#include "engine/render/RenderTexture.h"
#include "scripting/bind/EngineValues.h"
#include "scripting/bindings/Bindings.h"
#include "scripting/bindings/TextureSizeArg.h"

namespace orv {

// Offers two ways to get a render texture, which differ in who ends its life: New hands it to
// CreatedAssets, GetTemporary borrows it from a pool. Both check the size first and treat a
// missing depth as 0, so a texture made without that argument has no depth buffer.
void BindRenderTexture(bind::Registry& registry) {
    using engine::RenderTexture;
    using engine::RenderTextureFormat;
    registry.Enum("RenderTextureFormat", "Pixel formats of render textures.")
        .Value("ARGB32", static_cast<int>(RenderTextureFormat::ARGB32))
        .Value("Depth", static_cast<int>(RenderTextureFormat::Depth))
        .Value("ARGBHalf", static_cast<int>(RenderTextureFormat::ARGBHalf))
        .Value("RGB565", static_cast<int>(RenderTextureFormat::RGB565))
        .Value("ARGB4444", static_cast<int>(RenderTextureFormat::ARGB4444));
    // The active property is static state shared by all scripts: a script that changes it for a
    // pixel read affects later reads too, unless it puts the old target back.
    registry.Class<RenderTexture>("RenderTexture", "A texture that cameras render into.")
        .Static(
            "New",
            [](int width, int height, std::optional<int> depth) {
                // The check comes before the constructor, so a size it rejects never reaches the
                // device.
                RequireTextureSize(width, height);
                // The shared_ptr is handed straight to Keep and no owner stays behind in this
                // lambda, so the texture's life rests with CreatedAssets until a script destroys
                // it.
                return engine::CreatedAssets::Keep(
                    std::make_shared<RenderTexture>(width, height, depth.value_or(0)));
            },
            "A new render texture; depth is the depth buffer's bits (0: none). Each side is 1 to "
            "the device's maxTextureSize.")
        .Static(
            "GetTemporary",
            [](int width, int height, std::optional<int> depth) {
                // The pool gets the same size check as New, before it is asked for a texture.
                RequireTextureSize(width, height);
                return RenderTexture::GetTemporary(width, height, depth.value_or(0));
            },
            "A pooled render texture; give it back with ReleaseTemporary.")
        .Static(
            "ReleaseTemporary", [](RenderTexture* t) { RenderTexture::ReleaseTemporary(t); },
            "Returns a temporary render texture to the pool.")
        .StaticProperty(
            "active", [] { return RenderTexture::active; },
            [](const engine::Ref<RenderTexture>& t) { RenderTexture::active = t; },
            "The target pixels are read from; nil: the screen.")
        .ReadOnly("depth", &RenderTexture::Depth, "Bits of its depth buffer.")
        .ReadOnly("format", &RenderTexture::Format, "Its pixel format.")
        .Method("IsCreated", &RenderTexture::IsCreated, "Whether it is on the device.")
        .Method("Create", &RenderTexture::Create, "Puts it on the device now.")
        .Method("Release", &RenderTexture::Release, "Frees it on the device.");
}

}  // namespace orv
