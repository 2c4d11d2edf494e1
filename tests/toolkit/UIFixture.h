#pragma once
// A UI scene for the toolkit's tests: a player, an orthographic camera of
// size 1 drawing into a small target with an input camera, and a flexible
// root (one UI pixel per screen pixel, origin at the screen's centre) that
// carries a panel.

#include <gtest/gtest.h>

#include <memory>

#include "engine/Screen.h"
#include "engine/assets/Texture2D.h"
#include "engine/render/Camera.h"
#include "engine/render/DrawRequest.h"
#include "engine/render/RenderTexture.h"
#include "engine/scene/Player.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "toolkit/UIAtlas.h"
#include "toolkit/UICamera.h"
#include "toolkit/UIPanel.h"
#include "toolkit/UIRoot.h"
#include "toolkit/UISprite.h"
#include "toolkit/UITexture.h"
#include "toolkit/UITools.h"

namespace orv::toolkit::test {

// The camera drawing into a black target of the screen's size and the root
// with its panel, made in the running player (for fixtures that bring their
// own player).
struct UIScene {
    std::shared_ptr<engine::RenderTexture> target;
    engine::Camera* camera = nullptr;
    engine::SceneObject* rootObject = nullptr;
    UIRoot* root = nullptr;
    UIPanel* panel = nullptr;

    static UIScene Make(int width, int height) {
        engine::Screen::SetResolution(width, height, false);
        UIScene scene;
        scene.target = std::make_shared<engine::RenderTexture>(width, height, 24);
        engine::SceneObject* cameraObject = engine::SceneObject::Create("UICamera");
        cameraObject->GetTransform()->SetPosition({0, 0, -10});
        scene.camera = cameraObject->AddComponent<engine::Camera>();
        scene.camera->orthographic = true;
        scene.camera->orthographicSize = 1;
        scene.camera->clearFlags = engine::CameraClearFlags::SolidColor;
        scene.camera->backgroundColor = engine::Color(0, 0, 0, 1);
        scene.camera->targetTexture = scene.target.get();
        cameraObject->AddComponent<UICamera>();
        scene.rootObject = engine::SceneObject::Create("UIRoot");
        scene.root = scene.rootObject->AddComponent<UIRoot>();
        scene.panel = scene.rootObject->AddComponent<UIPanel>();
        return scene;
    }
};

class UIFixture : public ::testing::Test {
protected:
    static constexpr int kWidth = 128;
    static constexpr int kHeight = 64;

    void SetUp() override {
        engine::Screen::SetResolution(kWidth, kHeight, false);
        player = std::make_unique<engine::Player>();
        UIScene scene = UIScene::Make(kWidth, kHeight);
        target = std::move(scene.target);
        camera = scene.camera;
        rootObject = scene.rootObject;
        root = scene.root;
        panel = scene.panel;
    }

    void TearDown() override {
        player.reset();
        engine::DrawSubmissions::Clear();
        engine::Screen::Reset();
    }

    void Frame() { player->Frame(1.0f / 30.0f); }

    // A child object of parent (the root by default) at a UI position.
    engine::SceneObject* Child(const char* name, float x = 0, float y = 0,
                               engine::SceneObject* parent = nullptr) {
        engine::SceneObject* go = UITools::AddChild(parent ? parent : rootObject);
        go->SetName(name);
        go->GetTransform()->SetLocalPosition({x, y, 0});
        return go;
    }

    // A plain-colour texture widget.
    UITexture* Block(const char* name, float x, float y, int w, int h, engine::Color32 color,
                     int depth = 0, engine::SceneObject* parent = nullptr) {
        auto* widget = Child(name, x, y, parent)->AddComponent<UITexture>();
        widget->SetMainTexture(White());
        widget->SetDimensions(w, h);
        widget->SetColor(color);
        widget->SetDepth(depth);
        return widget;
    }

    engine::Texture2D* White() {
        if (!_white) {
            _white = std::make_shared<engine::Texture2D>(2, 2);
            _white->SetPixels32(std::vector<engine::Color32>(4, {255, 255, 255, 255}));
            _white->Apply();
        }
        return _white.get();
    }

    // The target's pixel under a UI point.
    engine::Color32 PixelAt(float x, float y) const {
        return target->GetPixel32(static_cast<int>(x + kWidth / 2.0f),
                                  static_cast<int>(y + kHeight / 2.0f));
    }
    // The screen point of a UI point.
    static engine::Vector2 Screen(float x, float y) {
        return {x + kWidth / 2.0f, y + kHeight / 2.0f};
    }

    std::unique_ptr<engine::Player> player;
    std::shared_ptr<engine::RenderTexture> target;
    engine::Camera* camera = nullptr;
    engine::SceneObject* rootObject = nullptr;
    UIRoot* root = nullptr;
    UIPanel* panel = nullptr;

private:
    std::shared_ptr<engine::Texture2D> _white;
};

}  // namespace orv::toolkit::test
