// ParticleLayer's particles drawn among widgets, read back as pixels: a
// clipping scroll view cuts them at its edge.

#include <gtest/gtest.h>

#include "anim/ParticleLayer.h"
#include "engine/anim/ParticleSystem.h"
#include "engine/assets/Material.h"
#include "engine/assets/Shader.h"
#include "engine/render/ParticleSystemRenderer.h"
#include "tests/toolkit/UIFixture.h"
#include "toolkit/UIScrollView.h"

namespace orv {
namespace {

const engine::Color32 kBlack(0, 0, 0, 255);
const engine::Color32 kGreen(0, 255, 0, 255);

// Each shader whose clip variant the layer switches to.
class ParticleLayerPixelsTest : public toolkit::test::UIFixture,
                                public ::testing::WithParamInterface<const char*> {};

TEST_P(ParticleLayerPixelsTest, AClippingScrollViewCutsTheParticlesAtItsEdgeWhileItScrolls) {
    engine::SceneObject* view = Child("View");
    auto* clip = view->AddComponent<toolkit::UIPanel>();
    clip->clipping = toolkit::Clipping::SoftClip;
    clip->baseClipRegion = {0, 0, 40, 40};
    auto* scroll = view->AddComponent<toolkit::UIScrollView>();
    scroll->movement = toolkit::Movement::Horizontal;
    scroll->restrictWithinPanel = false;

    engine::SceneObject* sparks = Child("Sparks", 0, 0, view);
    auto* system = sparks->AddComponent<engine::ParticleSystem>();
    system->playOnAwake = false;
    system->shape = engine::ParticleShape::None;
    system->startSpeed = 0.0f;
    // 1.5 world units: 48 UI pixels under this camera.
    system->startSize = 1.5f;
    system->startColor = engine::Color::green;
    auto material = std::make_shared<engine::Material>(engine::Shader::Find(GetParam()));
    material->SetMainTexture(White());
    sparks->AddComponent<engine::ParticleSystemRenderer>()->SetSharedMaterial(material.get());
    sparks->AddComponent<ParticleLayer>();
    system->Emit(1);
    Frame();
    Frame();
    // The particle spans -24..24 each way; the panel shows -20..20.
    EXPECT_EQ(PixelAt(-18, 0), kGreen);
    EXPECT_EQ(PixelAt(18, 0), kGreen);
    EXPECT_EQ(PixelAt(0, 18), kGreen);
    EXPECT_EQ(PixelAt(23, 0), kBlack) << "cut at the panel's right edge";
    EXPECT_EQ(PixelAt(-23, 0), kBlack) << "cut at the panel's left edge";
    EXPECT_EQ(PixelAt(0, 23), kBlack) << "cut at the panel's top edge";
    EXPECT_EQ(PixelAt(0, -23), kBlack) << "cut at the panel's bottom edge";

    // Scrolled 10 to the right: the particle spans -14..34, the window stays.
    scroll->MoveRelative({10, 0, 0});
    Frame();
    EXPECT_EQ(PixelAt(-17, 0), kBlack);
    EXPECT_EQ(PixelAt(18, 0), kGreen);
    EXPECT_EQ(PixelAt(23, 0), kBlack) << "still cut at the edge";
}

INSTANTIATE_TEST_SUITE_P(Shaders, ParticleLayerPixelsTest,
                         ::testing::Values("Unlit/Transparent Colored", "UI/Effect"));

}  // namespace
}  // namespace orv
