// glTF models through the authoring tool: a model packs into its template,
// meshes, materials and clips, loads from its bundle and plays; broken or
// hostile files stop the pack with one clear error.

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <filesystem>
#include <functional>
#include <string>

#include "apps/orv/pack/GltfModel.h"
#include "apps/orv/pack/Pack.h"
#include "engine/anim/Animation.h"
#include "engine/assets/AssetBundle.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/scene/Player.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "res/ResModule.h"
#include "tests/support/GltfWriter.h"
#include "tests/support/TempDir.h"

namespace orv {
namespace {

using Json = nlohmann::json;

// Each axis is compared by itself, so a failure shows which one is off. The tolerance leaves room
// for float error in the chained bone transforms.
void ExpectNear(const engine::Vector3& expected, const engine::Vector3& actual, const char* what) {
    EXPECT_NEAR(expected.x, actual.x, 1e-3f) << what;
    EXPECT_NEAR(expected.y, actual.y, 1e-3f) << what;
    EXPECT_NEAR(expected.z, actual.z, 1e-3f) << what;
}

// The .glb container around a JSON document (its buffer stays a data URI).
std::string Glb(const Json& doc) {
    std::string json = doc.dump();
    // A chunk's length must be a multiple of 4, and a JSON chunk is padded with spaces, which do
    // not change its meaning.
    while (json.size() % 4 != 0) {
        json += ' ';
    }
    auto u32 = [](std::uint32_t v) { return std::string(reinterpret_cast<const char*>(&v), 4); };
    // The 20 bytes are the 12 of the file header and the 8 of the chunk header. A document of 10
    // bytes is padded to 12, so the file's length is given as 32 and the chunk's as 12. The format
    // is little-endian, and u32 copies the number as it lies in memory, so this relies on a
    // little-endian host.
    return "glTF" + u32(2) + u32(static_cast<std::uint32_t>(20 + json.size())) +
           u32(static_cast<std::uint32_t>(json.size())) + "JSON" + json;
}

// Writes the least a game needs, a package.json and the one model, and packs it as a plain
// directory so that the bundles can be opened as files. It returns what Pack returns, with the
// reason in error on failure.
bool PackModel(const test::TempDir& src, const std::string& file, const std::string& text,
               const std::string& out, std::string& error) {
    src.Write("package.json", R"({"identifier": "com.orv.models", "version": "1.0.0"})");
    src.Write("HotRes/Models/" + file, text);
    PackOptions options;
    options.format = PackageFormat::Directory;
    PackSummary summary;
    return Pack(src.Str(), out, options, summary, error);
}

TEST(PackGltf, AModelPacksLoadsFromItsBundleAndPlaysItsClip) {
    // Both containers hold the same document, so the same expectations apply to each. Every round
    // has its own folders and its own player.
    for (const bool binary : {false, true}) {
        SCOPED_TRACE(binary ? ".glb" : ".gltf");
        test::TempDir dir;
        test::TempDir src;
        const std::string out = (dir.Path() / "game").string();
        std::string error;
        ASSERT_TRUE(PackModel(src, binary ? "Arm.glb" : "Arm.gltf",
                              binary ? Glb(test::SkinnedArm()) : test::SkinnedArm().dump(), out,
                              error))
            << error;

        engine::Player player;
        // The template's bundle and the bundles it depends on (meshes,
        // material and clip each have their own), as the loaders open them.
        const std::string root = out + "/assets/Bundles/Android/";
        for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
            if (entry.path().extension() == ".bytes") {
                ASSERT_NE(nullptr, engine::AssetBundle::LoadFromFile(entry.path().string()));
            }
        }
        // The asset is asked for as Arm.prefab in both rounds: the template's name does not depend
        // on whether the source was .gltf or .glb.
        auto* bundle =
            engine::AssetBundle::FindLoaded(ResModule::GetABUrl("Models/Arm.prefab", false));
        ASSERT_NE(nullptr, bundle);
        auto* model = bundle->LoadAsset<engine::SceneObject>("arm");
        ASSERT_NE(nullptr, model);
        // The loaded object is only a template; the copy is what plays and gets posed.
        engine::SceneObject* arm = engine::Object::Instantiate(model);
        auto* animation = arm->GetComponent<engine::Animation>();
        ASSERT_NE(nullptr, animation);
        ASSERT_TRUE(animation->Play("attack"));
        for (int i = 0; i < 15; ++i) {
            player.Frame(1.0f / 30.0f);
        }
        // The time is read back from the clip, not taken as 15 / 30, so the positions below are
        // exact for whatever time the pose was made at. The tolerance of 0.05 allows for one frame
        // more or less.
        const float t = animation->GetState("attack")->time;
        ASSERT_NEAR(0.5f, t, 0.05f);
        // The hip moves 2t along glTF's +z (the engine's -z); the knee turns
        // towards its halfway angle about y.
        engine::Transform* knee = arm->GetTransform()->Find("Armature/Hip/Knee");
        ASSERT_NE(nullptr, knee);
        ExpectNear({0, 2, -2 * t}, knee->Position(), "the knee's world position");

        auto* body = arm->GetTransform()->Find("Body")->GetComponent<engine::SkinnedMeshRenderer>();
        ASSERT_NE(nullptr, body);
        // The mesh was skinned to two joints, and both must have been bound again to transforms of
        // the copy.
        ASSERT_EQ(2u, body->bones.size());
        EXPECT_EQ(1.0f, body->sharedMaterial()->color().r);
        EXPECT_EQ(0.0f, body->sharedMaterial()->color().g);
        engine::Mesh posed;
        body->BakeMesh(posed);
        ASSERT_EQ(3u, posed.vertices.size());
        // This is the sine and the cosine of 45 degrees, the half angle of a quarter turn, and so
        // both the y and the w of the quaternion in the clip's last key.
        const float s = std::sqrt(0.5f);
        // The turn is interpolated component by component from no rotation, y = 0 and w = 1, to y
        // = w = s, and the angle is twice the arc tangent of y over w. At t = 0.5 that is y =
        // 0.354 and w = 0.854, so 45 degrees; away from the middle it differs slightly from 90 *
        // t.
        const float angle = 2.0f * std::atan2(t * s, (1.0f - t) + t * s);
        // The vertex circles the knee while the knee moves along z. At t = 0.5 it is at (0.707, 2,
        // 0.707 - 1).
        ExpectNear({std::cos(angle), 2, std::sin(angle) - 2 * t}, posed.vertices[0],
                   "a vertex on the knee, one unit out along x");
        ExpectNear({0, 2, -2 * t}, posed.vertices[1], "a vertex at the knee");
        // The second round loads bundles with the same names, so the first round's must be gone by
        // then.
        engine::AssetBundle::UnloadAllAssetBundles(true);
    }
}

// Every asset in one bundle, named as the packer names them.
const GltfNaming kNaming{[](const std::string&) { return std::string("models.bytes"); },
                         &ResModule::GetResName};

TEST(PackGltf, BrokenOrHostileModelsGiveOneClearError) {
    struct Case {
        const char* what;
        std::function<std::string()> text;
        const char* expected;  // part of the error, or "" for any
    };
    // Each case starts from a fresh valid model and spoils one thing, so the error can come from
    // nothing else. The change is captured by copy because the returned function runs later, in
    // the loop, when the parameter no longer exists.
    auto mutated = [](std::function<void(Json&)> change) {
        return [change] {
            Json doc = test::SkinnedArm();
            change(doc);
            return doc.dump();
        };
    };
    // The brackets balance, so this is well-formed JSON and only its depth can be refused.
    const std::string deep = std::string(400, '[') + std::string(400, ']');
    const Case cases[] = {
        {"not JSON", [] { return std::string("{\"asset\": "); }, "not a readable glTF"},
        {"nesting without end", [deep] { return deep; }, "deeper than"},
        {"a huge element count", mutated([](Json& d) { d["accessors"][0]["count"] = 1u << 30; }),
         "more than"},
        {"an accessor past its buffer",
         mutated([](Json& d) { d["accessors"][0]["byteOffset"] = 4000; }), ""},
        {"a missing buffer view", mutated([](Json& d) { d["accessors"][0]["bufferView"] = 99; }),
         ""},
        {"indices of the wrong type",
         mutated([](Json& d) { d["meshes"][0]["primitives"][0]["indices"] = 1; }),
         "wrong element type"},
        {"an index past the vertices", mutated([](Json& d) {
             // All three accessors are shortened together, so their counts still agree and the
             // fault left is the index that names the third vertex.
             for (int a : {0, 1, 2}) {
                 d["accessors"][a]["count"] = 2;
             }
         }),
         "index past"},
        {"a joint the skin lacks", mutated([](Json& d) { d["skins"][0]["joints"] = {1}; }),
         "names joint"},
        {"a node its own child", mutated([](Json& d) {
             d["nodes"][0]["children"] = {0, 1};
         }),
         "has a parent"},
        {"a node under two parents", mutated([](Json& d) { d["nodes"][3]["children"] = {2}; }),
         "two parents"},
        {"a scene node that is not there", mutated([](Json& d) {
             // Node 9 is the one that does not exist; the other entries are there to show that a
             // single bad one is enough.
             d["scenes"][0]["nodes"] = {0, 3, 9};
         }),
         "missing"},
        {"a buffer outside the model's folder",
         mutated([](Json& d) { d["buffers"][0]["uri"] = "../outside.bin"; }), ""},
        {"a truncated .glb", [] { return Glb(test::SkinnedArm()).substr(0, 40); }, "damaged .glb"},
    };
    for (const Case& c : cases) {
        test::TempDir dir;
        // The file that "../outside.bin" names really exists, so that case is refused for where
        // the file lies and not because it cannot be opened.
        dir.Write("outside.bin", std::string(1024, '\0'));
        // The label also picks the file's extension, so a case that should be read as binary must
        // have ".glb" in its label.
        const bool glb = std::string(c.what).find(".glb") != std::string::npos;
        const auto file = dir.Write(std::string("model/arm") + (glb ? ".glb" : ".gltf"), c.text());
        std::vector<GltfAsset> assets;
        std::string error;
        EXPECT_FALSE(ReadGltfModel(file, "Models/arm.gltf", kNaming, assets, error)) << c.what;
        EXPECT_NE(std::string::npos, error.find("Models/arm.gltf")) << c.what << ": " << error;
        // Searching for an empty string succeeds at position 0, so the cases with "" accept any
        // wording, though the error must still name the model.
        EXPECT_NE(std::string::npos, error.find(c.expected)) << c.what << ": " << error;
        // A failed read hands out nothing, not even the assets it had finished before it met the
        // fault.
        EXPECT_TRUE(assets.empty()) << c.what;
    }
}

TEST(PackGltf, ReadsBuffersBesideTheModelOnly) {
    test::TempDir dir;
    std::string bytes;
    // With a place given for the bytes, the document refers to its buffer as a file, which the
    // next line puts beside the model.
    Json doc = test::SkinnedArm(&bytes);
    dir.Write("model/arm.bin", bytes);
    const auto file = dir.Write("model/arm.gltf", doc.dump());
    std::vector<GltfAsset> assets;
    std::string error;
    ASSERT_TRUE(ReadGltfModel(file, "Models/arm.gltf", kNaming, assets, error)) << error;
    std::vector<std::string> types;
    for (const GltfAsset& asset : assets) {
        types.push_back(asset.assetPath + " " + asset.type);
    }
    // The order is checked too: the template comes last, after the mesh, the material and the clip
    // it uses.
    EXPECT_EQ((std::vector<std::string>{
                  "Models/arm_mesh0_0_skin0.mesh Mesh", "Models/arm_mat0.mat Material",
                  "Models/arm_attack.anim AnimationClip", "Models/arm.prefab SceneObject"}),
              types);

    // The same file one folder up is out of reach.
    dir.Write("arm.bin", bytes);
    // The bytes are the same valid ones, so only the folder they lie in can be the reason for the
    // refusal.
    doc["buffers"][0]["uri"] = "../arm.bin";
    const auto outside = dir.Write("model/outside.gltf", doc.dump());
    // Emptied first, so that the last check sees only what the refused read left behind.
    assets.clear();
    EXPECT_FALSE(ReadGltfModel(outside, "Models/outside.gltf", kNaming, assets, error));
    EXPECT_TRUE(assets.empty());
}

}  // namespace
}  // namespace orv
