#include "engine/render/PostProcessVolume.h"
#include "scripting/bindings/Bindings.h"

namespace orv {

void BindPostProcessVolume(bind::Registry& registry) {
    using engine::PostProcessVolume;
    registry.Class<PostProcessVolume>("PostProcessVolume", "The camera image's effect settings.")
        .Property(
            "enabled", [](const PostProcessVolume& v) { return v.Enabled(); },
            [](PostProcessVolume& v, bool on) { v.SetEnabled(on); }, "Whether it applies.")
        .Property("isGlobal", &PostProcessVolume::isGlobal, "Applies everywhere.")
        .Property(
            "vignetteEnabled", [](PostProcessVolume& v) { return v.profile().vignette.enabled; },
            [](PostProcessVolume& v, bool on) { v.profile().vignette.enabled = on; },
            "Whether the vignette of its own profile is on.")
        .Property(
            "bloomEnabled", [](PostProcessVolume& v) { return v.profile().bloom.enabled; },
            [](PostProcessVolume& v, bool on) { v.profile().bloom.enabled = on; },
            "Whether the bloom of its own profile is on.");
}

}  // namespace orv
