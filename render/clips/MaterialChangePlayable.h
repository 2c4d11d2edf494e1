#pragma once
// A timeline clip of the cut-scenes: replaces one material of the first skinned mesh renderer under
// the root's child `templateName` (an index outside its list changes nothing). The behaviour acts
// once, when its clip starts; the change stays after it.

#include <memory>
#include <string>

#include "engine/Object.h"
#include "engine/anim/Timeline.h"
#include "engine/scene/SceneObject.h"

namespace orv::engine {
class Material;
}  // namespace orv::engine

namespace orv::render {

class MaterialChangeBehaviour final : public engine::PlayableBehaviour {
public:
    // The sequence's root.
    engine::Ref<engine::SceneObject> root;
    std::string templateName;
    int materialIndex = 0;
    engine::Ref<engine::Material> mat;

    void OnBehaviourPlay() override;
};

class MaterialChangePlayableAsset final : public engine::PlayableAsset {
    ORV_TYPE(MaterialChangePlayableAsset, engine::PlayableAsset)
public:
    std::string templateName;
    int materialIndex = 0;
    engine::Ref<engine::Material> mat;

    // A behaviour bound to `owner` with a copy of the values.
    std::unique_ptr<engine::PlayableBehaviour> CreatePlayable(
        engine::SceneObject* owner) const override;
};

}  // namespace orv::render
