// Scene lighting data onto scene objects: the data asset is applied by a
// LightmapBehaviour on the object, which holds the data's loader.

#include "engine/render/MeshRenderer.h"
#include "engine/scene/SceneObject.h"
#include "render/scene/LightmapBehaviour.h"
#include "render/scene/SceneData.h"
#include "res/cache/Binding.h"
#include "res/cache/ResCache.h"

namespace orv {

using namespace rescache;

namespace {

// Loads the data at path and hands it to setup on go's LightmapBehaviour.
template <class Setup>
void ApplySceneData(engine::SceneObject* go, const std::string& path, Setup setup) {
    Bind<render::SceneData>(
        go, TargetRule::Required, path, false, {},
        [setup](engine::SceneObject* target, render::SceneData& data,
                const std::shared_ptr<AbstractLoader>& loader) -> engine::Object* {
            auto* lighting = target->GetOrAddComponent<render::LightmapBehaviour>();
            (lighting->*setup)(&data);
            Hold(target, loader);
            return &data;
        });
}

}  // namespace

void ResCache::SetSceneData(engine::SceneObject* go, const std::string& path) {
    ApplySceneData(go, path, &render::LightmapBehaviour::SetupLightmap);
}

void ResCache::LoadSceneData(engine::SceneObject* go, const std::string& path) {
    ApplySceneData(go, path, &render::LightmapBehaviour::SetupCommonLightmap);
}

void ResCache::SetSingleSceneData(engine::SceneObject* lightMapGo, int dataIndex,
                                  engine::Renderer* renderer) {
    auto* lighting = lightMapGo ? lightMapGo->GetComponent<render::LightmapBehaviour>() : nullptr;
    auto* mesh = engine::Cast<engine::MeshRenderer>(renderer);
    if (lighting && mesh) {
        lighting->SetSingleLightMap(dataIndex, mesh);
    }
}

}  // namespace orv
