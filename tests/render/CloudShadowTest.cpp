// The scene's cloud shadows on lit ground: a CloudShadowSetting's texture
// darkens the ground by world position, scrolls with time, and leaves it
// once the setting is disabled.

#include "engine/RenderSettings.h"
#include "render/shadow/CloudShadowSetting.h"
#include "tests/render/SceneFrame.h"

namespace orv::render {
namespace {

using engine::Color;
using engine::Color32;

class CloudShadowTest : public test::SceneFrame {};

TEST_F(CloudShadowTest, CloudShadowsDarkenLitGroundWhereTheirTextureIsDarkAndScroll) {
    engine::RenderSettings::Reset();
    engine::RenderSettings::SetAmbientLight(Color(1, 1, 1, 1));
    // Looking straight down at lit ground spanning x and z 0..20.
    engine::Camera* camera = MakeCamera("Camera", {10, 10, 10}, {90, 0, 0});
    camera->orthographic = true;
    camera->orthographicSize = 10;
    Place("Ground", engine::Mesh::CreatePlane(20, 20), {10, 0, 10},
          Unlit(Color(1, 1, 1, 1), "Scene/Lightmapped"));
    // Half dark (x below 10), half clear.
    auto clouds = std::make_shared<engine::Texture2D>(2, 1);
    clouds->SetPixel(0, 0, Color(0.5f, 0.5f, 0.5f, 1));
    clouds->SetPixel(1, 0, Color(1, 1, 1, 1));
    clouds->Apply();
    auto* setting = engine::SceneObject::Create("Clouds")->AddComponent<CloudShadowSetting>();
    setting->cloud_shadow = clouds.get();
    setting->scene_rect = {20, 20};
    setting->velocity = {0.5f, 0};
    setting->RefreshFactor();

    player.Frame(0.02f);
    const Color32 dark = ScreenPixelAt(*camera, {5, 0, 10});
    const Color32 clear = ScreenPixelAt(*camera, {15, 0, 10});
    EXPECT_NEAR(128, dark.r, 4);
    EXPECT_EQ(255, clear.r);
    // After a second more the clouds have moved half the scene along x.
    for (int i = 0; i < 4; ++i) {
        player.Frame(0.25f);
    }
    EXPECT_NEAR(128, ScreenPixelAt(*camera, {15, 0, 10}).r, 8);
    EXPECT_GT(ScreenPixelAt(*camera, {5, 0, 10}).r, 245);

    setting->SetEnabled(false);
    player.Frame(0.02f);
    EXPECT_EQ(255, ScreenPixelAt(*camera, {5, 0, 10}).r);
    EXPECT_EQ(255, ScreenPixelAt(*camera, {15, 0, 10}).r);
    engine::RenderSettings::Reset();
}

}  // namespace
}  // namespace orv::render
