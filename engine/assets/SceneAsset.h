#pragma once
// A scene in a bundle: templates of its root objects and the lighting it
// brings. SceneManager loads it by name; loading one makes a new scene and
// copies the roots into it (names kept), the way a template is instantiated.
// Packed from a ".scene" file (docs/scene-format.md):
//
//   {"name": "Battle01",
//    "roots": [{"name": "Ground", "components": [...], "children": [...]}, ...],
//    "lighting": {"fog": true, "fogMode": "Linear", "fogColor": [0.5, 0.6, 0.7, 1],
//                 "fogDensity": 0.01, "fogStartDistance": 10, "fogEndDistance": 80,
//                 "ambientLight": [0.3, 0.3, 0.3, 1],
//                 "lightmaps": [{"color": {"bundle": "scenes/b01.bytes", "asset": "lm0"},
//                                "shadowMask": {"bundle": "scenes/b01.bytes", "asset": "sm0"}}],
//                 "lightProbes": {"bundle": "scenes/b01.bytes", "asset": "probes"},
//                 "reflection": {"bundle": "scenes/b01.bytes", "asset": "sky"}}}
//
// "name" defaults to the asset's name. The lighting's asset references are
// resolved when the scene loads, against the bundles loaded then.
// Decoding runs on the main thread (it builds the templates).

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Object.h"
#include "engine/assets/AssetReference.h"
#include "engine/scene/SceneLighting.h"
#include "engine/scene/SceneObject.h"

namespace orv::engine {

class SceneAsset final : public Object {
    ORV_TYPE(SceneAsset, Object)
public:
    static constexpr std::size_t kMaxRoots = 4096;
    static constexpr std::size_t kMaxLightmaps = 256;

    // Null with the reason in `error`. Main thread only.
    static std::shared_ptr<SceneAsset> Decode(std::string_view name, std::string_view json,
                                              std::string& error);

    // The name scenes are loaded by.
    const std::string& SceneName() const { return _sceneName; }
    // Detached templates (inactive, outside every scene) in document order.
    const std::vector<std::shared_ptr<SceneObject>>& Roots() const { return _roots; }
    bool HasLighting() const { return _lighting.has_value(); }
    // The lighting with its references resolved now; nothing when the
    // scene brings none.
    std::optional<SceneLighting> ResolveLighting() const;

private:
    struct LightingSource {
        SceneLighting values;
        std::vector<std::pair<AssetReference, AssetReference>> lightmaps;  // colour, mask
        AssetReference lightProbes;
        AssetReference reflection;
    };

    std::string _sceneName;
    std::vector<std::shared_ptr<SceneObject>> _roots;
    std::optional<LightingSource> _lighting;
};

}  // namespace orv::engine
