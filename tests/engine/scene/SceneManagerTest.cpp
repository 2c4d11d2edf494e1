/*
 * Checks loading, activating, finding and unloading scenes that come from an asset bundle, and the
 * decoding of scene, light probe and cubemap data. The fixture builds a bundle in memory and
 * records the loaded and unloaded events in order. A load or unload request only returns an
 * operation; the work is done when the player runs a frame, so the tests request, run a frame,
 * then inspect the operation, the scene list and the events. Render settings, lightmap settings,
 * event handlers and loaded bundles are static state shared between tests, which is why they are
 * cleaned up around each one. The decode tests need no player and pass documents straight to the
 * decoders.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/RenderSettings.h"
#include "engine/assets/AssetBundle.h"
#include "engine/assets/BundleFormat.h"
#include "engine/assets/ImageCodec.h"
#include "engine/assets/Resources.h"
#include "engine/assets/SceneAsset.h"
#include "engine/render/Cubemap.h"
#include "engine/render/LightProbes.h"
#include "engine/render/LightmapSettings.h"
#include "engine/scene/Player.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "tests/support/ErrorLines.h"

namespace orv::engine::test {

namespace {

// Encodes an image of one solid colour. The result is dereferenced unchecked, so pass only sizes
// that can be encoded.
Bytes Png(int width, int height, Color32 color) {
    Image image;
    image.width = width;
    image.height = height;
    // The cast comes before the multiplication so that the product is computed in size_t and not
    // in int.
    image.pixels.assign(static_cast<std::size_t>(width) * height, color);
    std::string error;
    return *EncodePng(image, error);
}

// The scene calls itself "Battle01" while its bundle entry is "battle01", which lets the tests
// tell the two names apart. Only the second lightmap has a shadow mask, and "Props" starts
// inactive. The asset references name their bundle as "scenes/battle.bytes", the tail of the path
// under which the bundle is loaded, so the two must be changed together.
constexpr const char* kBattle = R"({
  "name": "Battle01",
  "roots": [{"name": "Ground", "layer": 9, "children": [{"name": "Rock"}]},
            {"name": "Props", "active": false}],
  "lighting": {"fog": true, "fogMode": "Linear", "fogColor": [0.2, 0.4, 0.6, 1],
               "fogStartDistance": 5, "fogEndDistance": 50, "ambientLight": [0.3, 0.2, 0.1, 1],
               "lightmaps": [{"color": {"bundle": "scenes/battle.bytes", "asset": "lm0"}},
                             {"color": {"bundle": "scenes/battle.bytes", "asset": "lm1"},
                              "shadowMask": {"bundle": "scenes/battle.bytes", "asset": "sm1"}}],
               "lightProbes": {"bundle": "scenes/battle.bytes", "asset": "probes"},
               "reflection": {"bundle": "scenes/battle.bytes", "asset": "sky"}}})";

// A bundle with one scene, its lightmaps, probes and reflection cube.
AssetBundle* LoadBattleBundle() {
    BundleWriter writer;
    writer.Add("battle01", "SceneAsset", std::string_view(kBattle));
    // Entry name and scene name share nothing here, so a lookup by "b02" can succeed only through
    // the name used for loading.
    writer.Add("b02", "SceneAsset", std::string_view(R"({"name": "Arena", "roots": []})"));
    writer.Add("lm0", "Texture2D", Png(2, 2, {255, 0, 0, 255}));
    writer.Add("lm1", "Texture2D", Png(2, 2, {0, 255, 0, 255}));
    writer.Add("sm1", "Texture2D", Png(2, 2, {0, 0, 255, 255}));
    // One position goes with one row of 27 coefficients: nine RGB triples, the first of them
    // 1,1,1.
    writer.Add(
        "probes", "LightProbes",
        std::string_view(R"({"positions": [[0, 0, 0]], "coefficients": [[)"
                         "1,1,1, 0,0,0, 0,0,0, 0,0,0, 0,0,0, 0,0,0, 0,0,0, 0,0,0, 0,0,0]]}"));
    // 12 by 2 pixels make a row of six 2 by 2 faces.
    writer.Add("sky", "Cubemap", Png(12, 2, {9, 9, 9, 255}));
    return AssetBundle::LoadFromMemory(writer.Build(), "Bundles/Android/scenes/battle.bytes");
}

// The player is a member, so it is constructed before SetUp runs and still exists during TearDown,
// when the bundles are unloaded.
class SceneManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Settings left over from another test would make the checks that fog is off and lightmaps
        // are empty meaningless.
        RenderSettings::Reset();
        LightmapSettings::Reset();
        bundle = LoadBattleBundle();
        // The handlers capture this fixture, so the returned handles must be kept and used in
        // TearDown; a handler left behind would be called with a dead fixture.
        loadedHandle = SceneManager::sceneLoaded.Add([this](Scene* scene, LoadSceneMode mode) {
            events.push_back("loaded " + scene->Name() +
                             (mode == LoadSceneMode::Single ? " single" : " additive"));
        });
        unloadedHandle = SceneManager::sceneUnloaded.Add(
            [this](Scene* scene) { events.push_back("unloaded " + scene->Name()); });
    }
    void TearDown() override {
        SceneManager::sceneLoaded.Remove(loadedHandle);
        SceneManager::sceneUnloaded.Remove(unloadedHandle);
        AssetBundle::UnloadAllAssetBundles(true);
        RenderSettings::Reset();
        LightmapSettings::Reset();
    }

    Player player;
    // A Ref and not a plain pointer, so that a test can see the bundle go: it tests false after an
    // unload.
    Ref<AssetBundle> bundle;
    std::vector<std::string> events;
    EventHandle loadedHandle = 0;
    EventHandle unloadedHandle = 0;
};

TEST_F(SceneManagerTest, AnAdditiveLoadCompletesAfterAFrameAndItsLightingWaitsForActivation) {
    SceneObject* mine = SceneObject::Create("Mine");
    // The upper-case name finds the entry "battle01", as lookup ignores case.
    auto op = SceneManager::LoadSceneAsync("BATTLE01", LoadSceneMode::Additive);
    ASSERT_NE(nullptr, op);
    bool completed = false;
    // Starts as false and is set only by the callback, so it proves both that the callback ran and
    // that the operation had succeeded by then.
    op->OnCompleted([&](SceneOperation& done) { completed = done.Succeeded(); });
    EXPECT_FALSE(op->IsDone());
    // Requesting the load adds no scene; the count goes from 1 to 2 only with the frame.
    EXPECT_EQ(1, SceneManager::sceneCount());

    player.Frame(0.02f);
    ASSERT_TRUE(op->IsDone());
    EXPECT_TRUE(completed);
    EXPECT_EQ(2, SceneManager::sceneCount());
    Scene* battle = SceneManager::GetSceneByName("Battle01");
    ASSERT_NE(nullptr, battle);
    EXPECT_EQ(battle, op->GetScene());
    // The scene that was there first keeps index 0, and the additive one is appended.
    EXPECT_EQ(battle, SceneManager::GetSceneAt(1));
    EXPECT_EQ(std::vector<std::string>{"loaded Battle01 additive"}, events);
    // The roots keep their template names; the inactive one stays inactive.
    auto roots = battle->GetRootSceneObjects();
    ASSERT_EQ(2u, roots.size());
    EXPECT_EQ("Ground", roots[0]->Name());
    EXPECT_EQ(9, roots[0]->Layer());
    EXPECT_TRUE(roots[0]->ActiveInHierarchy());
    EXPECT_FALSE(roots[1]->ActiveInHierarchy());
    // The child belongs to the same scene as its root, though only roots are listed by the scene.
    EXPECT_EQ(battle, SceneObject::Find("Ground/Rock")->GetScene());
    EXPECT_NE(battle, mine->GetScene());

    // The loaded scene has fog and two lightmaps, but the first scene is still active, so none of
    // it shows until SetActiveScene.
    EXPECT_FALSE(RenderSettings::fog);
    EXPECT_TRUE(LightmapSettings::lightmaps.empty());
    ASSERT_TRUE(SceneManager::SetActiveScene(battle));
    EXPECT_TRUE(RenderSettings::fog);
    EXPECT_EQ(FogMode::Linear, RenderSettings::fogMode);
    EXPECT_FLOAT_EQ(50.0f, RenderSettings::fogEndDistance);
    EXPECT_EQ(Color(0.3f, 0.2f, 0.1f, 1.0f), RenderSettings::ambientLight());
    ASSERT_EQ(2u, LightmapSettings::lightmaps.size());
    // Comparing pointers shows that the lightmap uses the very texture the bundle hands out and
    // not a second decoded copy.
    EXPECT_EQ(bundle->LoadAsset<Texture2D>("lm0"), LightmapSettings::lightmaps[0].lightmapColor);
    // The first lightmap names no shadow mask, and its slot stays empty instead of taking one from
    // its neighbour.
    EXPECT_FALSE(LightmapSettings::lightmaps[0].shadowMask);
    EXPECT_EQ(bundle->LoadAsset<Texture2D>("sm1"), LightmapSettings::lightmaps[1].shadowMask);
    ASSERT_TRUE(LightmapSettings::lightProbes);
    EXPECT_EQ(1, LightmapSettings::lightProbes->count());
    EXPECT_EQ(DefaultReflectionMode::Custom, RenderSettings::defaultReflectionMode);
    EXPECT_EQ(bundle->LoadAsset<Cubemap>("sky"), RenderSettings::customReflection.Get());
    // New objects now go to the active scene.
    EXPECT_EQ(battle, SceneObject::Create("Later")->GetScene());
}

TEST_F(SceneManagerTest, ASingleLoadReplacesTheLoadedScenesButNotTheKeptObjects) {
    SceneObject* kept = SceneObject::Create("Kept");
    Object::DontDestroyOnLoad(kept);
    Ref<SceneObject> dropped = SceneObject::Create("Dropped");
    // Held as Refs, the old scene and its object can be tested after the load has destroyed them.
    Ref<Scene> main = &player.ActiveScene();
    // With no mode given, the load is a single one, as the recorded event confirms.
    auto op = SceneManager::LoadSceneAsync("battle01");
    player.Frame(0.02f);
    ASSERT_TRUE(op->Succeeded());
    // The order matters: the old scene is reported as unloaded before the new one is reported as
    // loaded.
    EXPECT_EQ((std::vector<std::string>{"unloaded Main", "loaded Battle01 single"}), events);
    EXPECT_FALSE(main);
    EXPECT_FALSE(dropped);
    EXPECT_EQ(1, SceneManager::sceneCount());
    EXPECT_EQ(op->GetScene(), SceneManager::GetActiveScene());
    EXPECT_NE(nullptr, SceneObject::Find("Kept"));
    // Unlike an additive load, a single load makes its scene active by itself, so the lighting
    // applies with no call to SetActiveScene.
    EXPECT_TRUE(RenderSettings::fog);
}

TEST_F(SceneManagerTest, UnloadingLeavesNoObjectsAndNoHoldOnTheBundle) {
    auto load = SceneManager::LoadSceneAsync("battle01", LoadSceneMode::Additive);
    player.Frame(0.02f);
    Ref<Scene> battle = load->GetScene();
    Ref<SceneObject> rock = SceneObject::Find("Ground/Rock");
    ASSERT_TRUE(rock);
    // Made active so that the unload has to hand that role back to the remaining scene, which is
    // checked below.
    ASSERT_TRUE(SceneManager::SetActiveScene(battle.Get()));

    auto unload = SceneManager::UnloadSceneAsync("Battle01");
    ASSERT_NE(nullptr, unload);
    // Starts as true so that a callback that never runs fails the check, just like one that still
    // sees the scene loaded.
    bool loadedInCallback = true;
    unload->OnCompleted([&](SceneOperation&) { loadedInCallback = battle && battle->IsLoaded(); });
    EXPECT_TRUE(rock);  // not before the frame ends
    player.Frame(0.02f);
    EXPECT_TRUE(unload->Succeeded());
    EXPECT_FALSE(loadedInCallback) << "its completion sees the scene unloaded";
    EXPECT_FALSE(rock);
    EXPECT_FALSE(battle);
    EXPECT_EQ(nullptr, SceneManager::GetSceneByName("Battle01"));
    EXPECT_EQ(1, SceneManager::sceneCount());
    EXPECT_EQ("Main", SceneManager::GetActiveScene()->Name());
    EXPECT_EQ((std::vector<std::string>{"loaded Battle01 additive", "unloaded Battle01"}), events);

    Ref<SceneAsset> asset = bundle->LoadAsset<SceneAsset>("battle01");
    // Unloads the bundle without its loaded assets, so the scene asset is left to the sweep on the
    // next line. The Ref does not keep it alive: if it tests false afterwards, nothing from the
    // unloaded scene was still using it.
    bundle->Unload(false);
    Resources::UnloadUnusedAssets();
    EXPECT_FALSE(bundle);
    EXPECT_FALSE(asset);
    EXPECT_TRUE(AssetBundle::GetAllLoadedAssetBundles().empty());
}

// The name that loaded a scene finds and unloads it, whatever its case and
// whatever the scene calls itself; an exact name still wins.
TEST_F(SceneManagerTest, TheNameThatLoadedASceneFindsAndUnloadsIt) {
    auto battle = SceneManager::LoadSceneAsync("BATTLE01", LoadSceneMode::Additive);
    auto arena = SceneManager::LoadSceneAsync("B02", LoadSceneMode::Additive);
    player.Frame(0.02f);
    ASSERT_TRUE(battle->Succeeded());
    ASSERT_TRUE(arena->Succeeded());
    ASSERT_EQ("Arena", arena->GetScene()->Name());
    // Covers the scene's own name and the name used for loading, in several spellings; "b0" is
    // only a prefix of "b02" and must not match.
    const std::vector<std::pair<const char*, Scene*>> lookups = {
        {"Battle01", battle->GetScene()},
        {"battle01", battle->GetScene()},
        {"BATTLE01", battle->GetScene()},
        {"arena", arena->GetScene()},
        {"b02", arena->GetScene()},
        {"B02", arena->GetScene()},
        {"b0", nullptr},
        {"", nullptr},
    };
    for (const auto& [name, scene] : lookups) {
        EXPECT_EQ(scene, SceneManager::GetSceneByName(name)) << name;
    }
    // Allowed although "Battle01" is loaded, as the two differ in case. From here on "battle01"
    // matches the new scene exactly, while "BATTLE01" matches nothing exactly and falls back to
    // the loaded one.
    Scene* exact = SceneManager::CreateScene("battle01");
    ASSERT_NE(nullptr, exact);
    EXPECT_EQ(exact, SceneManager::GetSceneByName("battle01"));
    EXPECT_EQ(battle->GetScene(), SceneManager::GetSceneByName("BATTLE01"));

    // The scene is called "Arena"; the name it was loaded by is enough to unload it.
    auto unload = SceneManager::UnloadSceneAsync("b02");
    ASSERT_NE(nullptr, unload);
    player.Frame(0.02f);
    EXPECT_TRUE(unload->Succeeded());
    EXPECT_EQ(nullptr, SceneManager::GetSceneByName("b02"));
}

TEST_F(SceneManagerTest, RefusalsAreClearErrors) {
    orv::test::ErrorLines errors;
    EXPECT_EQ(nullptr, SceneManager::LoadSceneAsync("nowhere"));
    EXPECT_EQ(nullptr, SceneManager::UnloadSceneAsync("Main"));  // the only scene
    // The bundle contains this scene, but it has not been loaded, so there is nothing to unload.
    EXPECT_EQ(nullptr, SceneManager::UnloadSceneAsync("Battle01"));
    EXPECT_EQ(nullptr, SceneManager::CreateScene("Main"));
    Scene* extra = SceneManager::CreateScene("Extra");
    ASSERT_NE(nullptr, extra);
    SceneObject* parent = SceneObject::Create("Parent");
    SceneObject* child = SceneObject::Create("Child");
    child->GetTransform()->SetParent(parent->GetTransform());
    // Only a root may change scene. Moving the parent is accepted and takes the child along.
    EXPECT_FALSE(SceneManager::MoveSceneObjectToScene(child, extra));
    EXPECT_TRUE(SceneManager::MoveSceneObjectToScene(parent, extra));
    EXPECT_EQ(extra, child->GetScene());
    // Four refused calls above plus the refused move make five. Taking the lines also empties the
    // list, so the later counts start from zero.
    EXPECT_EQ(5u, errors.Take().size());
    // Destroying a scene or a transform is refused, naming which.
    Object::Destroy(extra);
    Object::DestroyImmediate(parent->GetTransform());
    const std::vector<std::string> refused = errors.Take();
    ASSERT_EQ(2u, refused.size());
    EXPECT_NE(std::string::npos, refused[0].find("Destroy: a scene cannot be destroyed; unload it"))
        << refused[0];
    EXPECT_NE(std::string::npos,
              refused[1].find("DestroyImmediate: a transform cannot be destroyed"))
        << refused[1];
    // A deferred destruction would take effect by the end of a frame, so one is run before
    // checking that the scene is still loaded.
    player.Frame(0.02f);
    EXPECT_TRUE(extra->IsLoaded());

    // The bundle goes between the request and the load: the load fails.
    auto op = SceneManager::LoadSceneAsync("battle01");
    ASSERT_NE(nullptr, op);
    bundle->Unload(true);
    player.Frame(0.02f);
    EXPECT_TRUE(op->IsDone());
    // The request was accepted, so the failure is reported through the finished operation and one
    // error line, not through a null result.
    EXPECT_FALSE(op->Succeeded());
    // The first scene and "Extra" remain; the failed load leaves no half-built scene behind.
    EXPECT_EQ(2, SceneManager::sceneCount());
    EXPECT_EQ(1u, errors.Take().size());
}

TEST(SceneAssetDecode, BadDocumentsGiveOneClearError) {
    // Pairs a document with a fragment its error must contain, so the wording around the fragment
    // can change without breaking the test.
    const std::vector<std::pair<const char*, const char*>> cases = {
        {"[]", "must be an object"},
        {R"({"name": 3})", "\"name\""},
        {R"({"roots": {}})", "\"roots\" is not an array"},
        {R"({"roots": [{"name": 3}]})", "root 0"},
        {R"({"lighting": []})", "\"lighting\" is not an object"},
        {R"({"lighting": {"fogMode": "Fuzzy"}})", "\"fogMode\""},
        {R"({"lighting": {"fogColor": [1]}})", "\"fogColor\""},
        {R"({"lighting": {"lightmaps": [3]}})", "a lightmap is an object"},
        {R"({"lighting": {"lightmaps": [{"color": 5}]}})", "\"color\""},
        {"{\"roots\": [", "parse"},
    };
    for (const auto& [doc, reason] : cases) {
        std::string error;
        EXPECT_EQ(nullptr, SceneAsset::Decode("x", doc, error)) << doc;
        EXPECT_NE(std::string::npos, error.find(reason)) << doc << " -> " << error;
    }
    // Builds 300 empty lightmap entries, more than the 256 allowed; a comma precedes each entry
    // but the first to keep the JSON valid.
    std::string many = R"({"lighting": {"lightmaps": [)";
    for (int i = 0; i < 300; ++i) {
        many += std::string(i ? "," : "") + "{}";
    }
    many += "]}}";
    std::string error;
    EXPECT_EQ(nullptr, SceneAsset::Decode("x", many, error));
    EXPECT_NE(std::string::npos, error.find("more than 256")) << error;
}

TEST(LightingAssetDecode, ProbesAndCubemapsRefuseMalformedInput) {
    // In order: text after the document, fewer coefficient rows than positions, a position with
    // two numbers, and a row of 2 coefficients where 27 are needed.
    const char* probes[] = {
        "{}x",
        R"({"positions": [[0, 0, 0]], "coefficients": []})",
        R"({"positions": [[0, 0]], "coefficients": [[]]})",
        R"({"positions": [[0, 0, 0]], "coefficients": [[1, 2]]})",
    };
    for (const char* doc : probes) {
        std::string error;
        EXPECT_EQ(nullptr, LightProbes::Decode(doc, error)) << doc;
        EXPECT_FALSE(error.empty());
    }
    std::string error;
    auto good =
        LightProbes::Decode(R"({"positions": [[0, 0, 0], [10, 0, 0]], "coefficients": [)"
                            "[1,2,3, 0.5,0,0, 0,0,0, 0,0,0, 0,0,0, 0,0,0, 0,0,0, 0,0,0, 0,0,0],"
                            "[0,0,0, 0,0,0, 0,0,0, 0,0,0, 0,0,0, 0,0,0, 0,0,0, 0,0,0, 0,0,0]]}",
                            error);
    ASSERT_NE(nullptr, good) << error;
    // The squared distance from (8, 1, 0) is 65 to the first probe and 5 to the second, so index 1
    // wins.
    EXPECT_EQ(1, good->Nearest({8, 1, 0}));
    // Up: L00 times 0.282095 plus L1-1 (the y term) times 0.488603.
    Color up = good->Evaluate(0, {0, 1, 0});
    // Red is 1 in the first triple and 0.5 in the second, giving about 0.5264. Green is 2 in the
    // first and 0 in the second, so only the constant term is left.
    EXPECT_NEAR(0.282095f + 0.5f * 0.488603f, up.r, 1e-5f);
    EXPECT_NEAR(2 * 0.282095f, up.g, 1e-5f);

    // Ten pixels of width cannot hold six faces that are 2 pixels high; that takes 12.
    EXPECT_EQ(nullptr, Cubemap::Decode(Png(10, 2, {0, 0, 0, 255}), error));
    EXPECT_NE(std::string::npos, error.find("six square faces"));
    Bytes junk = {1, 2, 3, 4};
    EXPECT_EQ(nullptr, Cubemap::Decode(junk, error));
    Bytes strip;
    {
        Image image;
        image.width = 12;
        image.height = 2;
        for (int y = 0; y < 2; ++y) {
            for (int x = 0; x < 12; ++x) {
                // Integer division gives both columns of a face the same red value: columns 0 and
                // 1 get 0, columns 2 and 3 get 40, and columns 10 and 11 get 200, which still fits
                // in a byte.
                image.pixels.push_back({static_cast<std::uint8_t>(x / 2 * 40), 0, 0, 255});
            }
        }
        strip = *EncodePng(image, error);
    }
    auto cube = Cubemap::Decode(strip, error);
    ASSERT_NE(nullptr, cube) << error;
    EXPECT_EQ(2, cube->Width());
    // Red 200 belongs to the sixth face and 40 to the second, so these two reads pin down the
    // order of the faces in the strip.
    EXPECT_NEAR(200.0f / 255.0f, cube->GetPixel(CubemapFace::NegativeZ, 1, 1).r, 1e-3f);
    EXPECT_NEAR(40.0f / 255.0f, cube->GetPixel(CubemapFace::NegativeX, 0, 0).r, 1e-3f);
}

}  // namespace

}  // namespace orv::engine::test
