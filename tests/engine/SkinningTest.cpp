// CPU skinning of a skinned mesh renderer: vertices moved by their bones'
// rotations through the bind poses, as BakeMesh reads them.

#include <gtest/gtest.h>

#include "engine/render/Mesh.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/scene/Player.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"

namespace orv::engine::test {

namespace {

// The tolerance absorbs rounding from the rotation and matrix products; the label tells which
// vertex failed.
void ExpectNear(const Vector3& expected, const Vector3& actual, const char* what) {
    EXPECT_NEAR(expected.x, actual.x, 1e-4f) << what;
    EXPECT_NEAR(expected.y, actual.y, 1e-4f) << what;
    EXPECT_NEAR(expected.z, actual.z, 1e-4f) << what;
}

}  // namespace

TEST(Skinning, AVertexUnderABoneTurned90DegreesLandsWhereTheWeightsPredict) {
    Player player;
    SceneObject* model = SceneObject::Create("model");
    // Moved off the origin so that a bake which returned world positions would be wrong by 5 in x.
    model->GetTransform()->SetPosition({5, 0, 0});
    Transform* hip = SceneObject::Create("hip")->GetTransform();
    hip->SetParent(model->GetTransform());
    hip->SetLocalPosition({0, 0, 0});
    Transform* knee = SceneObject::Create("knee")->GetTransform();
    knee->SetParent(hip);
    knee->SetLocalPosition({0, 1, 0});

    auto mesh = std::make_shared<Mesh>();
    // Fully on the knee; half hip, half knee; on a bone the renderer lacks.
    mesh->vertices = {{0, 2, 0}, {0, 2, 0}, {1, 0, 0}};
    mesh->normals = {{1, 0, 0}, {1, 0, 0}, {1, 0, 0}};
    mesh->triangles = {0, 1, 2};
    // Bone indices refer to places in both the bindposes and the renderer's bones: 0 is the hip
    // and 1 the knee.
    BoneWeight onKnee;
    onKnee.boneIndex0 = 1;
    onKnee.weight0 = 1.0f;
    BoneWeight shared;
    shared.boneIndex0 = 0;
    shared.weight0 = 0.5f;
    shared.boneIndex1 = 1;
    shared.weight1 = 0.5f;
    BoneWeight missing;
    // Only two bones exist, so index 7 is out of range for both lists.
    missing.boneIndex0 = 7;
    missing.weight0 = 1.0f;
    mesh->boneWeights = {onKnee, shared, missing};
    const Matrix4x4 modelToWorld = model->GetTransform()->LocalToWorldMatrix();
    // Each bind pose takes a vertex from model space to its bone's space at rest, so it must be
    // computed before any bone turns. The knee's takes (0, 2, 0) to (0, 1, 0), one unit above the
    // knee.
    mesh->bindposes = {hip->WorldToLocalMatrix() * modelToWorld,
                       knee->WorldToLocalMatrix() * modelToWorld};

    auto* renderer = model->AddComponent<SkinnedMeshRenderer>();
    // The renderer gets a bare pointer; the local shared_ptr keeps the mesh alive through both
    // bakes.
    renderer->SetSharedMesh(mesh.get());
    renderer->bones = {hip, knee};

    Mesh rest;
    renderer->BakeMesh(rest);
    ExpectNear({0, 2, 0}, rest.vertices[0], "the bind pose leaves it in place");

    // A quarter turn about z takes (0, 1, 0) in knee space to (-1, 0, 0). Adding the knee's height
    // of 1 gives (-1, 1, 0) in model space.
    knee->SetLocalEulerAngles({0, 0, 90});
    Mesh bent;
    renderer->BakeMesh(bent);
    ASSERT_EQ(3u, bent.vertices.size());
    ExpectNear({-1, 1, 0}, bent.vertices[0], "turned about the knee");
    // Half of the hip's unmoved (0, 2, 0) plus half of the knee's (-1, 1, 0).
    ExpectNear({-0.5f, 1.5f, 0}, bent.vertices[1], "halfway between hip and knee");
    ExpectNear({1, 0, 0}, bent.vertices[2], "an unknown bone is ignored");
    ExpectNear({0, 1, 0}, bent.normals[0], "the normal turns with it");
    EXPECT_EQ(mesh->triangles, bent.triangles);
    // The smallest x at rest was 0, so the bounds must come from the skinned vertices.
    EXPECT_NEAR(-1.0f, bent.bounds.min().x, 1e-4f);
}

}  // namespace orv::engine::test
