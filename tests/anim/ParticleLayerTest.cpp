/*
 * Tests how ParticleLayer fits renderers in among widgets: by render queue next to a target
 * widget, by sorting order relative to the panel, and by a clipping shader inside a scroll view. A
 * last test covers SPRenderModify, which switches a sprite on or off by the panel above it. The
 * fixture supplies widgets and effects that share one material, and each test runs frames before
 * it looks at the results.
 */
#include <gtest/gtest.h>

#include "anim/ParticleLayer.h"
#include "engine/anim/ParticleSystem.h"
#include "engine/assets/Material.h"
#include "engine/assets/Shader.h"
#include "engine/assets/Texture2D.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystemRenderer.h"
#include "engine/render/SpriteRenderer.h"
#include "tests/anim/UIScene.h"
#include "toolkit/PanelSystem.h"
#include "toolkit/UIDrawCall.h"
#include "toolkit/UIScrollView.h"
#include "toolkit/UITexture.h"

namespace orv {
namespace {

class ParticleLayerTest : public test::UIScene {
protected:
    toolkit::UITexture* Widget(const char* name) {
        auto* widget = Child(name)->AddComponent<toolkit::UITexture>();
        widget->SetMainTexture(_white.get());
        widget->SetDimensions(10, 10);
        return widget;
    }
    // An effect with renderers at the given sorting orders.
    ParticleLayer* Effect(std::initializer_list<int> orders,
                          engine::SceneObject* parent = nullptr) {
        // The renderers are created first and the layer last, so they already exist below it when
        // it is added.
        engine::SceneObject* effect = Child("Effect", 0, 0, parent);
        for (int order : orders) {
            auto* renderer = Child("Part", 0, 0, effect)->AddComponent<engine::MeshRenderer>();
            renderer->SetSharedMaterial(_material.get());
            renderer->sortingOrder = order;
        }
        return effect->AddComponent<ParticleLayer>();
    }
    // Lists the sorting orders in the sequence of the layer's own renderer list, which the tests
    // expect to match the order of creation.
    static std::vector<int> Orders(const ParticleLayer& layer) {
        std::vector<int> orders;
        for (const auto& renderer : layer.mRenderers) {
            orders.push_back(renderer->sortingOrder);
        }
        return orders;
    }

    std::shared_ptr<engine::Texture2D> _white = std::make_shared<engine::Texture2D>(2, 2);
    // Shared by all the renderers and owned by the fixture, which lets a test see whether a layer
    // altered the original instead of a copy.
    std::shared_ptr<engine::Material> _material =
        std::make_shared<engine::Material>(engine::Shader::Find("Unlit/Transparent Colored"));
};

TEST_F(ParticleLayerTest, RenderQueueModeSitsJustInFrontOfOrBehindTheTarget) {
    toolkit::UITexture* target = Widget("Target");
    ParticleLayer* front = Effect({0});
    front->mType = ParticleLayer::RenderType::FRONT;
    front->SetTarget(target);
    ParticleLayer* back = Effect({0});
    back->mType = ParticleLayer::RenderType::BACK;
    back->SetTarget(target);
    Frame();
    Frame();
    ASSERT_NE(target->drawCall(), nullptr);
    const int queue = target->drawCall()->renderQueue;
    EXPECT_EQ(queue, 3000);
    // One step to either side of the target's queue: 3000 + 1 for the front effect and 3000 - 1
    // for the back one.
    EXPECT_EQ(front->mRenderers[0]->material()->RenderQueue(), 3001);
    EXPECT_EQ(back->mRenderers[0]->material()->RenderQueue(), 2999);
    // Both effects began with this one material yet ended on different queues, so it must itself
    // still have the default queue.
    EXPECT_EQ(_material->RenderQueue(), engine::Shader::kTransparentQueue) << "copies changed";

    back->SetTarget(nullptr);
    // Two layers had targets and one has just lost its own, which leaves one registered. No frame
    // runs in between, so SetTarget has to update the registry itself.
    EXPECT_EQ(toolkit::PanelSystem::FindRegistry(ParticleLayer::kRegistryName)->Count(), 1);
}

TEST_F(ParticleLayerTest, SortingOrderModeShiftsFromThePanel) {
    panel->sortingOrder = 10;
    struct Case {
        ParticleLayer::RenderType type;
        std::vector<int> expected;
    };
    // The panel is at 10 and the renderers start at 0 and 2. Behind, the shift is 10 - 3, giving 7
    // and 9; in front it is 10 + 1, giving 11 and 13. The gap of 2 between the renderers survives
    // in both cases.
    for (const Case& c : {Case{ParticleLayer::RenderType::BACK, {7, 9}},
                          Case{ParticleLayer::RenderType::FRONT, {11, 13}}}) {
        ParticleLayer* layer = Effect({0, 2});
        layer->useRenderQueue = false;
        layer->mType = c.type;
        Frame();
        EXPECT_EQ(Orders(*layer), c.expected);
        // Guards against shifts that add up: applying one again on top of 7 and 9 would move them
        // away from the expected values.
        layer->UpdateSortingOrder();
        EXPECT_EQ(Orders(*layer), c.expected) << "the same base again changes nothing";
    }
}

TEST_F(ParticleLayerTest, ClippedParticlesGetTheClipVariantAndKeepThePanelsCorners) {
    engine::SceneObject* viewObject = Child("View");
    auto* viewPanel = viewObject->AddComponent<toolkit::UIPanel>();
    viewPanel->clipping = toolkit::Clipping::SoftClip;
    viewPanel->baseClipRegion = {0, 0, 40, 20};
    viewObject->AddComponent<toolkit::UIScrollView>();
    engine::SceneObject* effect = Child("Sparks", 0, 0, viewObject);
    effect->AddComponent<engine::ParticleSystem>();
    auto* renderer = effect->AddComponent<engine::ParticleSystemRenderer>();
    renderer->SetSharedMaterial(_material.get());
    auto* layer = effect->AddComponent<ParticleLayer>();
    Frame();
    // The renderer must have been given another material. Changing the shared one in place would
    // clip every other user of it as well.
    ASSERT_NE(renderer->sharedMaterial(), _material.get());
    EXPECT_EQ(renderer->sharedMaterial()->ShaderName(), "Hidden/Unlit/Transparent Colored 1");
    EXPECT_TRUE(renderer->HasPropertyBlock());
    const auto corners = viewPanel->worldCorners();
    const engine::Vector4 area = layer->last_clipArea;
    // The clip area packs two opposite corners of the panel into one vector: x and y come from
    // corner 0, z and w from corner 2. A small tolerance allows for float rounding.
    EXPECT_NEAR(area.x, corners[0].x, 1e-5f);
    EXPECT_NEAR(area.y, corners[0].y, 1e-5f);
    EXPECT_NEAR(area.z, corners[2].x, 1e-5f);
    EXPECT_NEAR(area.w, corners[2].y, 1e-5f);
}

TEST_F(ParticleLayerTest, SpriteShowsOnceItsPanelIsLive) {
    engine::SceneObject* object = Child("Sprite");
    auto* sprite = object->AddComponent<engine::SpriteRenderer>();
    object->AddComponent<SPRenderModify>();
    Frame();
    EXPECT_TRUE(sprite->Enabled()) << "the root's panel is live";
    // Created on its own instead of through Child, so it has no panel among its parents, and the
    // same component must now hide the sprite.
    engine::SceneObject* loose = engine::SceneObject::Create("Loose");
    auto* hidden = loose->AddComponent<engine::SpriteRenderer>();
    loose->AddComponent<SPRenderModify>();
    Frame();
    EXPECT_FALSE(hidden->Enabled()) << "no panel above it";
}

}  // namespace
}  // namespace orv
