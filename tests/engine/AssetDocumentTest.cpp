/*
 * Checks the JSON documents that describe materials, shaders, bundle manifests and scene object
 * templates, mostly by decoding a text and reading the result back through the public getters.
 * Bundles are built in memory with BundleWriter, so references from a document to an asset can be
 * followed without files. Two kinds of trouble are kept apart: a malformed document gives null and
 * an error text, while a template with an unknown component or field is still built and reports
 * what it left out. The template tests that use AssetTestMover must declare its fields before they
 * build.
 */
#include <cstdlib>

#include <gtest/gtest.h>

#include "engine/assets/AssetBundle.h"
#include "engine/assets/AssetBundleManifest.h"
#include "engine/assets/AssetRequests.h"
#include "engine/assets/ComponentFields.h"
#include "engine/assets/Material.h"
#include "engine/assets/SceneObjectTemplate.h"
#include "engine/assets/Shader.h"
#include "engine/assets/Texture2D.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Player.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "tests/engine/AssetTestSupport.h"

namespace orv::engine {
namespace {

using assettest::ErrorLines;
using assettest::ToText;

TEST(MaterialDocument, ValuesFallBackToTheShader) {
    std::string error;
    auto shader = Shader::Decode(R"({"name": "Test/Lit", "renderQueue": 2450,
        "floats": {"_Cutoff": 0.5, "_Gloss": 0.2}, "colors": {"_Color": [1, 1, 1]},
        "vectors": {"_Tiling": [1, 1]}, "textures": ["_MainTex"], "keywords": ["FOG_ON"]})",
                                 error);
    ASSERT_TRUE(shader) << error;
    // Decoding also registers the shader under its name, which is how the material below finds it
    // from the plain string.
    EXPECT_EQ(Shader::Find("Test/Lit"), shader.get());

    auto material = Material::Decode(R"({"shader": "Test/Lit", "floats": {"_Cutoff": 0.25},
        "colors": {"_Color": [1, 0, 0, 0.5]}, "keywords": ["RIM"],
        "textures": {"_MainTex": null}})",
                                     error);
    ASSERT_TRUE(material) << error;
    EXPECT_EQ(material->GetShader(), shader.get());
    // The material sets its own _Cutoff, which beats the shader's 0.5; _Gloss is only in the
    // shader, so 0.2 comes from there.
    EXPECT_EQ(material->GetFloat("_Cutoff"), 0.25f);
    EXPECT_EQ(material->GetFloat("_Gloss"), 0.2f);
    EXPECT_EQ(material->GetColor("_Color"), Color(1, 0, 0, 0.5f));
    // The shader lists two numbers for a four-part vector, and the rest are filled with 0.
    EXPECT_EQ(material->GetVector("_Tiling"), Vector4(1, 1, 0, 0));
    // The material document names no queue, so the shader's 2450 applies until SetRenderQueue
    // overrides it below.
    EXPECT_EQ(material->RenderQueue(), 2450);
    // A property exists once it is declared, even though the material's texture for it is null.
    EXPECT_TRUE(material->HasProperty("_MainTex"));
    EXPECT_FALSE(material->HasProperty("_Other"));
    EXPECT_TRUE(material->IsKeywordEnabled("RIM"));
    material->DisableKeyword("RIM");
    EXPECT_FALSE(material->IsKeywordEnabled("RIM"));
    material->SetRenderQueue(3000);
    EXPECT_EQ(material->RenderQueue(), 3000);

    Material copy(*material);
    EXPECT_EQ(copy.GetFloat("_Cutoff"), 0.25f);
    // A copy takes over the values but is an object of its own, with its own instance id.
    EXPECT_NE(copy.GetInstanceID(), material->GetInstanceID());
}

TEST(MaterialDocument, TextureReferencesResolveAgainstLoadedBundles) {
    Texture2D texture(2, 2);
    BundleWriter writer;
    writer.Add("hero", "Texture2D", ToText(texture.EncodeToPNG()));
    std::string error;
    auto material = Material::Decode(
        R"({"textures": {"_MainTex": {"bundle": "ui/icons.bytes", "asset": "Hero"}}})", error);
    // A reference to a bundle that is not loaded is no decode error. It is kept and looked up when
    // GetTexture is called, so bundle and material may come in either order.
    ASSERT_TRUE(material) << error;
    EXPECT_EQ(material->GetTexture("_MainTex"), nullptr) << "its bundle is not loaded yet";

    // The loaded path is longer than the "ui/icons.bytes" in the reference, and the asset was
    // stored as "hero" but asked for as "Hero"; the lookup has to match both.
    AssetBundle* bundle = AssetBundle::LoadFromMemory(writer.Build(), "/pkg/ui/icons.bytes");
    Texture* resolved = material->GetTexture("_MainTex");
    ASSERT_NE(resolved, nullptr);
    EXPECT_EQ(resolved, bundle->LoadAsset<Texture2D>("hero"));
    // Unloading with true destroys the loaded assets too, so the material must go back to null and
    // not hand out the dead texture.
    bundle->Unload(true);
    EXPECT_EQ(material->GetTexture("_MainTex"), nullptr);
}

TEST(MaterialDocument, MalformedDocumentsAreRefused) {
    // Each text has one fault: no document, a wrong top level, a value of the wrong type, too few
    // numbers for a colour or vector, or a queue that is not whole.
    for (const char* text :
         {"", "[]", R"({"shader": 3})", R"({"floats": {"a": "x"}})", R"({"floats": 1})",
          R"({"colors": {"c": [1, 2]}})", R"({"vectors": {"v": [1]}})", R"({"textures": {"t": 5}})",
          R"({"keywords": [1]})", R"({"renderQueue": 1.5})"}) {
        SCOPED_TRACE(text);
        std::string error;
        EXPECT_EQ(Material::Decode(text, error), nullptr);
        EXPECT_FALSE(error.empty());
    }
    std::string error;
    EXPECT_EQ(Shader::Decode(R"({"floats": {}})", error), nullptr) << "a shader needs a name";
}

TEST(ManifestDocument, ListsDirectAndAllDependencies) {
    std::string error;
    // The bundles form a cycle, a to c and back to a, and d is reached by two ways. The last entry
    // has no dependency list, which is allowed and means none.
    auto manifest = AssetBundleManifest::Decode(R"({"bundles": [
        {"name": "a.bytes", "dependencies": ["b.bytes", "c.bytes"]},
        {"name": "b.bytes", "dependencies": ["d.bytes"]},
        {"name": "c.bytes", "dependencies": ["d.bytes", "a.bytes"]},
        {"name": "d.bytes"}]})",
                                                error);
    ASSERT_TRUE(manifest) << error;
    EXPECT_EQ(manifest->GetAllAssetBundles(),
              (std::vector<std::string>{"a.bytes", "b.bytes", "c.bytes", "d.bytes"}));
    EXPECT_EQ(manifest->GetDirectDependencies("a.bytes"),
              (std::vector<std::string>{"b.bytes", "c.bytes"}));
    // Dependencies are followed depth first and each is listed once: b, then b's own d, then c.
    // From c, d is already listed and a is the bundle asked about, so neither is added and the
    // cycle ends.
    EXPECT_EQ(manifest->GetAllDependencies("a.bytes"),
              (std::vector<std::string>{"b.bytes", "d.bytes", "c.bytes"}));
    EXPECT_EQ(manifest->GetAllDependencies("c.bytes"),
              (std::vector<std::string>{"d.bytes", "a.bytes", "b.bytes"}));
    // An unknown bundle gives an empty list, just as one without dependencies does.
    EXPECT_TRUE(manifest->GetDirectDependencies("zzz.bytes").empty());

    // Writing the manifest out and reading it again must keep the order as well as the content,
    // since the lists are compared in sequence.
    auto again = AssetBundleManifest::Decode(manifest->ToJson(), error);
    ASSERT_TRUE(again) << error;
    EXPECT_EQ(again->GetAllDependencies("a.bytes"), manifest->GetAllDependencies("a.bytes"));

    // No bundle list, a list of the wrong kind, an entry without a name, and a dependency that is
    // not a string.
    for (const char* bad : {"{}", R"({"bundles": {}})", R"({"bundles": [{"dependencies": []}]})",
                            R"({"bundles": [{"name": "x", "dependencies": [1]}]})"}) {
        EXPECT_EQ(AssetBundleManifest::Decode(bad, error), nullptr) << bad;
    }
}

class AssetTestMover : public Behaviour {
    ORV_TYPE(AssetTestMover, Behaviour)
public:
    float speed = 1.0f;
    std::string label;
    Vector3 offset;
    Ref<Transform> target;
    Ref<AssetTestMover> partner;
    Ref<Texture2D> icon;
    int awakeCount = 0;

    void Awake() override { ++awakeCount; }

protected:
    // Called when a tree is cloned, to point references at the matching parts of the copy. The
    // icon is left out because it is an asset that copies share, not a part of the tree.
    void RemapReferences(const CloneMap& map) override {
        target = map.Remap(target);
        partner = map.Remap(partner);
    }
};

// Makes the members settable from a document under the given names, which must match the keys in
// "fields". Between them they cover a number, text, a vector, references inside the tree and an
// asset reference. More than one test calls this in the same process, so declaring a field again
// has to work.
void DeclareMover() {
    ComponentFields::Declare("speed", &AssetTestMover::speed);
    ComponentFields::Declare("label", &AssetTestMover::label);
    ComponentFields::Declare("offset", &AssetTestMover::offset);
    ComponentFields::Declare("target", &AssetTestMover::target);
    ComponentFields::Declare("partner", &AssetTestMover::partner);
    ComponentFields::Declare("icon", &AssetTestMover::icon);
}

// The "ref" numbers are ids from this same document: 3 is the Head object and 11 the component on
// it. Both come further down than the mover that names them, so they cannot be resolved while its
// fields are first read.
constexpr const char* kHero = R"({
    "name": "Hero", "tag": "Player", "layer": 8, "id": 1,
    "transform": {"position": [1, 2, 3], "euler": [0, 90, 0], "scale": [2, 2, 2]},
    "components": [{"type": "AssetTestMover", "id": 10,
                    "fields": {"speed": 2.5, "label": "hero", "offset": [0, 1, 0],
                               "target": {"ref": 3}, "partner": {"ref": 11},
                               "icon": {"bundle": "tpl/icons.bytes", "asset": "icon"}}}],
    "children": [{"name": "Body", "id": 2, "active": false,
                  "children": [{"name": "Head", "id": 3,
                                "components": [{"type": "AssetTestMover", "id": 11, "enabled": false}]}]}]
})";

TEST(SceneObjectTemplateDocument, BuildsADetachedTreeThatInstantiates) {
    DeclareMover();
    Texture2D icon(1, 1);
    BundleWriter writer;
    writer.Add("icon", "Texture2D", ToText(icon.EncodeToPNG()));
    AssetBundle* icons = AssetBundle::LoadFromMemory(writer.Build(), "tpl/icons.bytes");

    std::string error;
    auto root = SceneObjectTemplate::Build(kHero, error);
    ASSERT_TRUE(root) << error;
    EXPECT_EQ(root->Tag(), "Player");
    EXPECT_EQ(root->Layer(), 8);
    // The root is not marked inactive in the document; it is inactive in the hierarchy because a
    // template belongs to no scene.
    EXPECT_FALSE(root->ActiveInHierarchy());
    EXPECT_EQ(root->GetScene(), nullptr);
    Transform* head = root->GetTransform()->Find("Body/Head");
    ASSERT_NE(head, nullptr);
    EXPECT_FALSE(head->Parent()->GetSceneObject()->ActiveSelf());

    auto* mover = root->GetComponent<AssetTestMover>();
    ASSERT_NE(mover, nullptr);
    EXPECT_EQ(mover->awakeCount, 0) << "a template runs no callbacks";
    EXPECT_EQ(mover->speed, 2.5f);
    EXPECT_EQ(mover->label, "hero");
    EXPECT_EQ(mover->offset, Vector3(0, 1, 0));
    // The id names a scene object but the field holds a Transform, so the reference ends up at
    // that object's transform.
    EXPECT_EQ(mover->target.Get(), head);
    EXPECT_EQ(mover->partner.Get(), head->GetSceneObject()->GetComponent<AssetTestMover>());
    EXPECT_FALSE(mover->partner->Enabled());
    EXPECT_EQ(mover->icon.Get(), icons->LoadAsset<Texture2D>("icon"));

    // The player is needed from here on only: the template was built without one, and the instance
    // must wake in a running scene.
    Player player;
    auto* copy = Object::Instantiate(root.get());
    ASSERT_NE(copy, nullptr);
    auto* copied = static_cast<SceneObject*>(copy)->GetComponent<AssetTestMover>();
    EXPECT_EQ(copied->awakeCount, 1);
    EXPECT_EQ(copied->speed, 2.5f);
    // Climbing from the copied target must end at the copy's own root. Without RemapReferences it
    // would end at the template's.
    EXPECT_EQ(copied->target->Root(),
              copy->IsA<SceneObject>() ? static_cast<SceneObject*>(copy)->GetTransform() : nullptr);
    EXPECT_EQ(static_cast<SceneObject*>(copy)->GetTransform()->LocalPosition(), Vector3(1, 2, 3));
    icons->Unload(true);
}

TEST(SceneObjectTemplateDocument, UnknownPartsAreLeftOutWithAnErrorLine) {
    DeclareMover();
    // Set up before the build, so that it catches the lines the build reports.
    ErrorLines errors;
    std::string error;
    auto root = SceneObjectTemplate::Build(R"({"name": "X", "components": [
        {"type": "NoSuchComponent"},
        {"type": "AssetTestMover", "fields": {"speed": "fast", "nothing": 1, "label": "ok"}}]})",
                                           error);
    ASSERT_TRUE(root) << error;
    EXPECT_EQ(root->GetComponent<AssetTestMover>()->label, "ok");
    EXPECT_EQ(root->GetComponent<AssetTestMover>()->speed, 1.0f);
    // One line each for the unknown component type, the text given for a number, and the field
    // nobody declared. The bad speed keeps its default of 1.0, and label is still applied after
    // both bad fields.
    EXPECT_EQ(errors.Take().size(), 3u);
}

// A fresh process, so no earlier test has touched these types: a template
// must find an engine component by name all the same.
TEST(SceneObjectTemplateDocument, EngineComponentsAreFoundInAFreshProcess) {
    // The threadsafe style starts the test program again for the child, where a plain fork would
    // inherit whatever types the earlier tests had already touched.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The child exits with 0 only if all six listed components were made; the seventh in the count
    // is the Transform that every scene object has.
    EXPECT_EXIT(
        {
            std::string error;
            auto root = SceneObjectTemplate::Build(R"({"name": "X", "components": [
                {"type": "Camera"}, {"type": "Light"}, {"type": "AudioSource"},
                {"type": "BoxCollider"}, {"type": "LineRenderer"}, {"type": "PlayableDirector"}]})",
                                                   error);
            std::exit(root && root->GetComponents<Component>().size() == 7 ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST(SceneObjectTemplateDocument, MalformedTreesGiveNoTemplate) {
    // Builds a well-formed document nested one level deeper than allowed, so only its depth can be
    // the reason for refusal. With a single level it would read {"name": "0", "children":
    // [{"name": "n"}]}.
    std::string deep = R"({"name": "0")";
    for (int i = 0; i < SceneObjectTemplate::kMaxDepth + 1; ++i) {
        deep += R"(, "children": [{"name": "n")";
    }
    for (int i = 0; i < SceneObjectTemplate::kMaxDepth + 1; ++i) {
        deep += "}]";
    }
    deep += "}";
    // Unlike an unknown component or field, these faults cost the whole template: wrong types, a
    // layer out of range, an id used twice, a position with two numbers, a component without a
    // type.
    for (const std::string& text : std::vector<std::string>{
             "", "[]", R"({"name": 1})", R"({"layer": 40})", R"({"active": "yes"})",
             R"({"id": 1, "children": [{"id": 1}]})", R"({"transform": {"position": [1, 2]}})",
             R"({"components": [{"fields": {}}]})", R"({"children": {}})", deep}) {
        // Cuts the trace short, since the nested document is very long.
        SCOPED_TRACE(text.substr(0, 60));
        std::string error;
        EXPECT_EQ(SceneObjectTemplate::Build(text, error), nullptr);
        EXPECT_FALSE(error.empty());
    }
}

TEST(SceneObjectTemplateDocument, BundlesLoadTemplatesAsSceneObjects) {
    BundleWriter writer;
    writer.Add("hero", "SceneObject", std::string(R"({"name": "Hero"})"));
    AssetBundle* bundle = AssetBundle::LoadFromMemory(writer.Build(), "prefabs.bytes");
    Ref<SceneObject> hero = bundle->LoadAsset<SceneObject>("hero");
    ASSERT_TRUE(hero);
    // The asynchronous request must give the very object that the direct load returned, not a
    // second template. Its asset is read at once, with no frame run in between.
    auto request = bundle->LoadAssetAsync("hero", SceneObject::StaticType());
    EXPECT_EQ(request->GetAsset(), hero.Get());
    // The bundle owns the template, so unloading with true destroys it and the Ref turns false by
    // itself.
    bundle->Unload(true);
    EXPECT_FALSE(hero);
}

}  // namespace
}  // namespace orv::engine
