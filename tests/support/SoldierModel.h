#pragma once
// A soldier model made in code: a root with a clip component and a skinned
// triangle whose vertices follow one bone; each clip moves the bone along x
// from 0 to 1 over its length.

#include <map>
#include <memory>
#include <string>

#include "engine/anim/Animation.h"
#include "engine/render/Mesh.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"

namespace orv::test {

struct SoldierModel {
    std::shared_ptr<engine::Mesh> mesh = std::make_shared<engine::Mesh>();
    engine::SceneObject* root = nullptr;
    engine::Transform* bone = nullptr;

    // Clip name -> length in seconds.
    explicit SoldierModel(const std::map<std::string, float>& clips) {
        root = engine::SceneObject::Create("soldier");
        bone = engine::SceneObject::Create("bone")->GetTransform();
        bone->SetParent(root->GetTransform());
        mesh->vertices = {{0, 0, 0}, {0, 1, 0}, {0.5f, 0, 0}};
        mesh->triangles = {0, 1, 2};
        engine::BoneWeight weight;
        weight.weight0 = 1.0f;
        mesh->boneWeights = {weight, weight, weight};
        mesh->bindposes = {engine::Matrix4x4::identity};
        auto* renderer = root->AddComponent<engine::SkinnedMeshRenderer>();
        renderer->SetSharedMesh(mesh.get());
        renderer->bones = {bone};
        auto* animation = root->AddComponent<engine::Animation>();
        for (const auto& [name, length] : clips) {
            auto clip = std::make_shared<engine::AnimationClip>(name, length);
            clip->SetCurve("bone", "localPosition.x",
                           engine::AnimationCurve::Linear(0, 0, length, 1));
            animation->AddClip(clip, name);
        }
    }
};

}  // namespace orv::test
