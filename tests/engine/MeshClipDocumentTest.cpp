// The bundle forms of meshes and clips: what is written reads back the same,
// and damaged documents give one error instead of a broken asset.

#include <gtest/gtest.h>

#include <string>

#include "engine/anim/ClipDocument.h"
#include "engine/render/MeshDocument.h"

namespace orv::engine::test {
namespace {

TEST(MeshDocument, ReadsBackWhatItWritesAndRefusesBrokenArrays) {
    Mesh mesh;
    mesh.vertices = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0.5f}};
    mesh.normals = {{0, 0, -1}, {0, 0, -1}, {0, 0, -1}};
    mesh.uv = {{0, 0}, {1, 0}, {0, 1}};
    mesh.triangles = {0, 1, 2};
    // The second bone carries 0.75 of the weight, and index 1 points at the second of the two bind
    // poses. The weights add up to 1, and there is one entry for each vertex.
    BoneWeight weight;
    weight.boneIndex1 = 1;
    weight.weight0 = 0.25f;
    weight.weight1 = 0.75f;
    mesh.boneWeights = {weight, weight, weight};
    mesh.bindposes = {Matrix4x4::Translate({0, -1, 0}), Matrix4x4::identity};
    std::string error;
    auto read = MeshDocument::Decode(MeshDocument::Encode(mesh), error);
    // ASSERT leaves the test here on failure, because the lines below dereference the result.
    ASSERT_NE(nullptr, read) << error;
    EXPECT_EQ(mesh.vertices, read->vertices);
    EXPECT_EQ(mesh.triangles, read->triangles);
    EXPECT_EQ(1, read->boneWeights[2].boneIndex1);
    EXPECT_EQ(0.75f, read->boneWeights[2].weight1);
    // Row 1 of column 3 is the y of the translation, so a matrix written in one order and read in
    // the other would fail here.
    EXPECT_EQ(-1.0f, read->bindposes[0](1, 3));
    // The test does not set bounds on the source mesh, so this 0.5 has to come from the z of the
    // third vertex.
    EXPECT_EQ(0.5f, read->bounds.max().z);

    // A document is refused when its root is not an object, when an array does not hold whole
    // elements, such as two numbers for a vertex, or when a triangle index is fractional or
    // outside the vertices. So are two normals for one vertex, a number too large for a float such
    // as 1e400, and a bone index of 5000.
    const char* broken[] = {
        "[1, 2, 3]",
        R"({"vertices": [0, 0]})",
        R"({"vertices": [0, 0, 0], "triangles": [0, 0, 1]})",
        R"({"vertices": [0, 0, 0], "triangles": [0, 0, -1]})",
        R"({"vertices": [0, 0, 0], "triangles": [0, 0, 0.5]})",
        R"({"vertices": [0, 0, 0], "normals": [0, 0, 1, 0, 0, 1]})",
        R"({"vertices": [0, 0, "x"]})",
        R"({"vertices": [0, 0, 1e400]})",
        R"({"vertices": [0, 0, 0], "boneWeights": [5000, 0, 0, 0, 1, 0, 0, 0]})",
        R"({"vertices": [0, 0, 0], "bindposes": [1, 0, 0]})",
    };
    for (const char* text : broken) {
        // Cleared for each text, so that the message of an earlier one cannot pass for this one's.
        error.clear();
        EXPECT_EQ(nullptr, MeshDocument::Decode(text, error)) << text;
        EXPECT_FALSE(error.empty()) << text;
    }
}

TEST(ClipDocument, ReadsBackWhatItWritesAndRefusesBrokenCurves) {
    AnimationClip clip("walk", 0.0f, WrapMode::Loop);
    // The property name is split on reading into the channel LocalRotation and component 3 for w,
    // as checked below.
    clip.SetCurve("Hips/Knee", "localRotation.w",
                  AnimationCurve({{0, 1, 0, 0, KeyInterpolation::Hermite},
                                  {2, 0.5f, -1, 0, KeyInterpolation::Constant}}));
    clip.AddEvent({1.5f, "AnimationEvent", "step"});
    std::string error;
    // The name in the document wins over the fallback passed here.
    auto read = ClipDocument::Decode(ClipDocument::Encode(clip), "fallback", error);
    ASSERT_NE(nullptr, read) << error;
    EXPECT_EQ("walk", read->Name());
    EXPECT_EQ(WrapMode::Loop, read->wrapMode);
    // The last key stands at time 2, and that is the length read back.
    EXPECT_EQ(2.0f, read->length);
    ASSERT_EQ(1u, read->curves().size());
    EXPECT_EQ("Hips/Knee", read->curves()[0].path);
    EXPECT_EQ(TransformChannel::LocalRotation, read->curves()[0].channel);
    EXPECT_EQ(3, read->curves()[0].component);
    EXPECT_EQ(KeyInterpolation::Constant, read->curves()[0].curve.keys()[1].interpolation);
    EXPECT_EQ(-1.0f, read->curves()[0].curve.keys()[1].inTangent);
    ASSERT_EQ(1u, read->events().size());
    EXPECT_EQ("step", read->events()[0].stringParameter);

    // Besides wrong roots and values, this covers a property that is no transform channel, a key
    // with a time and nothing else, an unknown interpolation of 7, a curve without a property and
    // an event with only a function name.
    const char* broken[] = {
        "\"clip\"",
        R"({"wrapMode": 3})",
        R"({"length": -1})",
        R"({"curves": [{"path": "", "property": "color.r", "keys": []}]})",
        R"({"curves": [{"path": "", "property": "localScale.x", "keys": [[0]]}]})",
        R"({"curves": [{"path": "", "property": "localScale.x", "keys": [[0, 1, 0, 0, 7]]}]})",
        R"({"curves": [{"path": "", "keys": []}]})",
        R"({"events": [{"functionName": "x"}]})",
    };
    for (const char* text : broken) {
        error.clear();
        EXPECT_EQ(nullptr, ClipDocument::Decode(text, "x", error)) << text;
        EXPECT_FALSE(error.empty()) << text;
    }
}

}  // namespace
}  // namespace orv::engine::test
