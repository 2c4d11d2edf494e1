/*
 * Builds the smallest scene in which widgets can be drawn and gives a test the means to fill and
 * step it. SetUp creates the player before any scene object; a test then adds objects with Child
 * and calls Frame to let them update. The root and the panel are plain pointers that the fixture
 * does not own.
 */
#pragma once
// A UI root with a panel under an orthographic camera, stepped at 30 frames
// a second, for the components drawn among widgets.

#include <gtest/gtest.h>

#include <memory>

#include "engine/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/DrawRequest.h"
#include "engine/scene/Player.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "toolkit/UIPanel.h"
#include "toolkit/UIRoot.h"
#include "toolkit/UITools.h"

namespace orv::test {

class UIScene : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Screen::SetResolution(64, 64, false);
        player = std::make_unique<engine::Player>();
        auto* camera = engine::SceneObject::Create("Camera")->AddComponent<engine::Camera>();
        camera->orthographic = true;
        rootObject = engine::SceneObject::Create("UIRoot");
        rootObject->AddComponent<toolkit::UIRoot>();
        panel = rootObject->AddComponent<toolkit::UIPanel>();
    }
    void TearDown() override {
        // The player goes first, before the draw submissions and the screen size are reset. Both
        // of those are shared by the whole process and would otherwise carry over into the next
        // test.
        player.reset();
        engine::DrawSubmissions::Clear();
        engine::Screen::Reset();
    }
    void Frame() { player->Frame(1.0f / 30.0f); }
    engine::SceneObject* Child(const char* name, float x = 0, float y = 0,
                               engine::SceneObject* parent = nullptr) {
        // Without a parent the object goes under the UI root, and so under its panel. The position
        // is local, so x and y count from the parent.
        engine::SceneObject* object = toolkit::UITools::AddChild(parent ? parent : rootObject);
        object->SetName(name);
        object->GetTransform()->SetLocalPosition({x, y, 0});
        return object;
    }

    std::unique_ptr<engine::Player> player;
    engine::SceneObject* rootObject = nullptr;
    toolkit::UIPanel* panel = nullptr;
};

}  // namespace orv::test
