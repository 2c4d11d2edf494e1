#include "engine/render/Camera.h"

#include <vector>

#include "engine/SceneObject.h"

namespace orv::engine {

void Camera::Render() {
    SceneObject* object = GetSceneObject();
    if (!object) {
        return;
    }
    // A callback may destroy a behaviour of the object; the others go on.
    std::vector<Ref<Behaviour>> behaviours;
    for (Behaviour* behaviour : object->GetComponents<Behaviour>()) {
        behaviours.emplace_back(behaviour);
    }
    auto each = [&](auto callback) {
        for (const Ref<Behaviour>& behaviour : behaviours) {
            if (Behaviour* live = behaviour.Get(); live && live->IsActiveAndEnabled()) {
                callback(live);
            }
        }
    };
    each([](Behaviour* b) { b->OnPreCull(); });
    each([](Behaviour* b) { b->OnPreRender(); });
    if (RenderTexture* target = targetTexture.Get()) {
        if (clearFlags == CameraClearFlags::Skybox || clearFlags == CameraClearFlags::SolidColor) {
            target->Fill(Color32(backgroundColor));
        }
    }
    each([](Behaviour* b) { b->OnPostRender(); });
}

}  // namespace orv::engine
