/*
 * Packs a scene description and four one-pixel textures into an asset bundle in memory, loads it
 * back, and checks how a lightmap behaviour spreads that data over the global fog, ambient and
 * lightmap settings and over the renderers below one root. The fixture leaves the data loaded but
 * not applied, so each of its tests decides when the setup runs. RenderSettings and
 * LightmapSettings are static state shared by the whole process, hence the resets both before and
 * after a test. The last test needs no fixture and feeds JSON text straight to the decoder.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/RenderSettings.h"
#include "engine/assets/AssetBundle.h"
#include "engine/assets/BundleFormat.h"
#include "engine/assets/ImageCodec.h"
#include "engine/render/LightmapSettings.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Player.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "render/scene/LightmapBehaviour.h"
#include "render/scene/SceneAssets.h"
#include "render/scene/SceneData.h"

namespace orv::render {
namespace {

using engine::Color;
using engine::LightmapSettings;
using engine::MeshRenderer;
using engine::RenderSettings;
using engine::SceneObject;
using engine::Texture2D;
using engine::Vector4;

engine::Bytes Png(engine::Color32 color) {
    engine::Image image;
    image.width = 1;
    image.height = 1;
    image.pixels = {color};
    std::string error;
    return *engine::EncodePng(image, error);
}

// Three lightmaps, one shadow mask, and references for renderers 0, 2 and
// an index past the renderers.
constexpr const char* kData = R"({
  "Fog": true, "FogColor": [0.1, 0.2, 0.3, 1], "AmbientLight": [0.4, 0.5, 0.6, 1],
  "FogDensity": 0.05, "FogMode": "ExponentialSquared", "FogStartDistance": 3, "FogEndDistance": 30,
  "LightmapColors": [{"bundle": "scenes/piece.bytes", "asset": "lm0"},
                     {"bundle": "scenes/piece.bytes", "asset": "lm1"},
                     {"bundle": "scenes/piece.bytes", "asset": "lm2"}],
  "ShadowMasks": [{"bundle": "scenes/piece.bytes", "asset": "sm0"}],
  "BackgroundColor": [0, 0, 1, 1],
  "RendererRefs": [{"RendererIndex": 0, "LightmapIndex": 2, "LightmapOffsetScale": [0.5, 0.5, 0, 0]},
                   {"RendererIndex": 2, "LightmapIndex": 1, "LightmapOffsetScale": [0.25, 0.25, 0.5, 0.75]},
                   {"RendererIndex": 7, "LightmapIndex": 0, "LightmapOffsetScale": [1, 1, 0, 0]}]})";

class SceneDataTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Comes before any load, since the bundle's first entry is of the type "SceneData".
        RegisterSceneAssets();
        RenderSettings::Reset();
        LightmapSettings::Reset();
        engine::BundleWriter writer;
        // The entry names must match the "asset" values in kData, which is how the references find
        // their textures.
        writer.Add("piece", "SceneData", std::string_view(kData));
        writer.Add("lm0", "Texture2D", Png({255, 0, 0, 255}));
        writer.Add("lm1", "Texture2D", Png({0, 255, 0, 255}));
        writer.Add("lm2", "Texture2D", Png({0, 0, 255, 255}));
        writer.Add("sm0", "Texture2D", Png({9, 9, 9, 255}));
        // The path ends in scenes/piece.bytes, the "bundle" value that the references in kData
        // carry; change the two together.
        bundle = engine::AssetBundle::LoadFromMemory(writer.Build(),
                                                     "Bundles/Android/scenes/piece.bytes");
        data = bundle->LoadAsset<SceneData>("piece");

        // Renderers in hierarchy order: root's own, a child's, a grandchild's;
        // an inactive child is not collected.
        root = SceneObject::Create("Piece");
        // All four become direct children of root, so this list runs a 0, b 1, hidden 2, c 3.
        // Among the active ones alone c is number 2, and that is the numbering RendererIndex
        // follows.
        for (const char* name : {"a", "b", "hidden", "c"}) {
            SceneObject* child = SceneObject::Create(name);
            child->GetTransform()->SetParent(root->GetTransform());
            renderers.push_back(child->AddComponent<MeshRenderer>());
        }
        // Switched off before the behaviour is added and before any setup, so it is already
        // inactive whenever the renderers get collected.
        SceneObject::Find("Piece/hidden")->SetActive(false);
        lighting = root->AddComponent<LightmapBehaviour>();
    }
    void TearDown() override {
        engine::AssetBundle::UnloadAllAssetBundles(true);
        RenderSettings::Reset();
        LightmapSettings::Reset();
    }

    engine::Player player;
    engine::Ref<engine::AssetBundle> bundle;
    SceneData* data = nullptr;
    SceneObject* root = nullptr;
    std::vector<MeshRenderer*> renderers;  // a, b, hidden, c
    LightmapBehaviour* lighting = nullptr;
};

TEST_F(SceneDataTest, ApplyingSetsFogAmbientLightmapsAndEachRenderersSlot) {
    ASSERT_NE(nullptr, data);
    // Differs from the fog colour in the data, so the check of originFogColor below can tell the
    // value saved before the setup from the one written by it.
    RenderSettings::fogColor = Color(1, 1, 1, 1);
    lighting->SetupLightmap(data);

    EXPECT_TRUE(RenderSettings::fog);
    EXPECT_EQ(engine::FogMode::ExponentialSquared, RenderSettings::fogMode);
    EXPECT_EQ(Color(0.1f, 0.2f, 0.3f, 1), RenderSettings::fogColor);
    EXPECT_FLOAT_EQ(0.05f, RenderSettings::fogDensity);
    EXPECT_FLOAT_EQ(3.0f, RenderSettings::fogStartDistance);
    EXPECT_FLOAT_EQ(30.0f, RenderSettings::fogEndDistance);
    EXPECT_EQ(Color(0.4f, 0.5f, 0.6f, 1), RenderSettings::ambientLight());
    EXPECT_EQ(Color(1, 1, 1, 1), lighting->originFogColor);
    EXPECT_FALSE(lighting->originFog);

    // The one shadow mask goes with the first lightmap; the others get none.
    ASSERT_EQ(3u, LightmapSettings::lightmaps.size());
    EXPECT_EQ(3, lighting->GetSceneLightmapNum());
    // Loading the name again must give the very object that was installed; the check is about
    // identity, not about the pixel's colour.
    EXPECT_EQ(bundle->LoadAsset<Texture2D>("lm1"), LightmapSettings::lightmaps[1].lightmapColor);
    EXPECT_EQ(bundle->LoadAsset<Texture2D>("sm0"), LightmapSettings::lightmaps[0].shadowMask);
    EXPECT_FALSE(LightmapSettings::lightmaps[1].shadowMask);
    EXPECT_FALSE(LightmapSettings::lightmaps[2].shadowMask);
    EXPECT_EQ(engine::LightmapsMode::NonDirectional, LightmapSettings::lightmapsMode);

    // Collected: a, b, c (hidden is inactive). Index 2 is c; index 7 is
    // skipped; b has no reference.
    ASSERT_EQ(3u, lighting->MeshRenderers.size());
    EXPECT_EQ(2, renderers[0]->lightmapIndex);
    EXPECT_EQ(Vector4(0.5f, 0.5f, 0, 0), renderers[0]->lightmapScaleOffset);
    // -1 is the index of a renderer without a lightmap, which b keeps for want of a reference and
    // hidden because it was not collected.
    EXPECT_EQ(-1, renderers[1]->lightmapIndex);
    EXPECT_EQ(-1, renderers[2]->lightmapIndex);
    // Here the two numberings part: c is renderers[3] but the third one collected, so the
    // reference with RendererIndex 2 gives it lightmap 1.
    EXPECT_EQ(1, renderers[3]->lightmapIndex);
    EXPECT_EQ(Vector4(0.25f, 0.25f, 0.5f, 0.75f), renderers[3]->lightmapScaleOffset);
}

TEST_F(SceneDataTest, ChangeLightmapUsesTheSlotAfterTheScenesAndSingleMapsStayInRange) {
    lighting->SetupLightmap(data);
    // The scene fills slots 0 to 2, so its count, 3, is the next slot. Only renderers with a
    // reference move there, and they keep their scale and offset; b stays at -1.
    lighting->ChangeLightmap();
    EXPECT_EQ(3, renderers[0]->lightmapIndex);
    EXPECT_EQ(Vector4(0.5f, 0.5f, 0, 0), renderers[0]->lightmapScaleOffset);
    EXPECT_EQ(3, renderers[3]->lightmapIndex);
    EXPECT_EQ(Vector4(0.25f, 0.25f, 0.5f, 0.75f), renderers[3]->lightmapScaleOffset);
    EXPECT_EQ(-1, renderers[1]->lightmapIndex);

    // A piece placed later takes reference 1's lightmap; indices past the
    // references change nothing.
    SceneObject* placed = SceneObject::Create("placed");
    auto* late = placed->AddComponent<MeshRenderer>();
    // The first argument picks a reference, not a lightmap or a renderer. There are three, so 3
    // and -1 are the nearest values outside the range on either side.
    lighting->SetSingleLightMap(3, late);
    lighting->SetSingleLightMap(-1, late);
    EXPECT_EQ(-1, late->lightmapIndex);
    // Reference 1 happens to name lightmap 1 as well, so the index alone would not show that the
    // reference was used; the scale and offset below do.
    lighting->SetSingleLightMap(1, late);
    EXPECT_EQ(1, late->lightmapIndex);
    EXPECT_EQ(Vector4(0.25f, 0.25f, 0.5f, 0.75f), late->lightmapScaleOffset);

    // The common setup installs lightmaps but leaves the renderers alone.
    auto* other = SceneObject::Create("other")->AddComponent<LightmapBehaviour>();
    // ChangeLightmap left this at 3; with -1 put back, a write by the common setup would show.
    renderers[0]->lightmapIndex = -1;
    other->SetupCommonLightmap(data);
    EXPECT_EQ(-1, renderers[0]->lightmapIndex);
    // Still three, not six: a second setup replaces the installed list and does not append to it.
    EXPECT_EQ(3u, LightmapSettings::lightmaps.size());

    // Kept for last because it empties the lists that the setups above read.
    data->Release();
    EXPECT_TRUE(data->LightmapColors.empty());
    EXPECT_TRUE(data->RendererRefs.empty());
}

TEST_F(SceneDataTest, AnEditorBehaviourAppliesItsDataWhenEnabled) {
    // Enabled from the start but with no data assigned yet, so nothing may be applied at this
    // point.
    auto* editor = root->AddComponent<EditorLightmapBehavior>();
    EXPECT_FALSE(RenderSettings::fog);
    // Turning it off and on again gives a second enable, this time with sceneData set; no setup
    // method is called by hand.
    editor->SetEnabled(false);
    editor->sceneData = data;
    editor->SetEnabled(true);
    EXPECT_TRUE(RenderSettings::fog);
    EXPECT_EQ(2, renderers[0]->lightmapIndex);
}

// Each document must yield null and a message containing the given fragment, which for a bad field
// is its quoted name. 1e12 is a valid JSON number but too large for a 32-bit index. The 300 nested
// arrays are not an object either, yet the message must speak of depth, so that limit has to be
// reported first.
TEST(SceneDataDecode, BadDocumentsGiveOneClearError) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"3", "must be an object"},
        {R"({"Fog": 1})", "\"Fog\""},
        {R"({"FogMode": 9})", "\"FogMode\""},
        {R"({"AmbientLight": "red"})", "\"AmbientLight\""},
        {R"({"LightmapColors": {}})", "\"LightmapColors\""},
        {R"({"ShadowMasks": [7]})", "\"ShadowMasks\""},
        {R"({"RendererRefs": [3]})", "renderer reference"},
        {R"({"RendererRefs": [{"RendererIndex": 1e12}]})", "\"RendererIndex\""},
        {R"({"RendererRefs": [{"LightmapOffsetScale": [1]}]})", "\"LightmapOffsetScale\""},
        {std::string(300, '[') + std::string(300, ']'), "deep"},
    };
    for (const auto& [doc, reason] : cases) {
        std::string error;
        EXPECT_EQ(nullptr, SceneData::Decode(doc, error)) << doc;
        EXPECT_NE(std::string::npos, error.find(reason)) << doc.substr(0, 40) << " -> " << error;
    }
    std::string error;
    // Every key is optional: an empty object decodes, with no shadow masks and linear fog.
    auto empty = SceneData::Decode("{}", error);
    ASSERT_NE(nullptr, empty) << error;
    EXPECT_FALSE(empty->HasShadowMasks);
    EXPECT_EQ(engine::FogMode::Linear, empty->FogMode);
}

}  // namespace
}  // namespace orv::render
