// Scene lighting data onto scene objects: waits for the scene lighting
// classes; until then each helper logs that it is not available.

#include "core/log/OrvLog.h"
#include "res/cache/ResCache.h"

namespace orv {

namespace {

void NotYetAvailable(const char* operation) {
    OrvLog::Warning("ResCache", "{0}: scene data is not yet available", operation);
}

}  // namespace

void ResCache::SetSceneData(engine::SceneObject* go, const std::string& path) {
    (void)go;
    (void)path;
    NotYetAvailable("SetSceneData");
}

void ResCache::LoadSceneData(engine::SceneObject* go, const std::string& path) {
    (void)go;
    (void)path;
    NotYetAvailable("LoadSceneData");
}

void ResCache::SetSingleSceneData(engine::SceneObject* lightMapGo, int dataIndex,
                                  engine::Renderer* renderer) {
    (void)lightMapGo;
    (void)dataIndex;
    (void)renderer;
    NotYetAvailable("SetSingleSceneData");
}

}  // namespace orv
