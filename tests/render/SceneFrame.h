/*
 * Sizes the screen, offers helpers that build cameras and textured meshes, and reads single pixels
 * back after a test has stepped the player. Components receive plain pointers to meshes and
 * materials, so the fixture's two vectors own these for the length of the test. Tear-down resets
 * the screen and the global shader values, which would otherwise carry over into the next test.
 */
#pragma once
// A small scene for the rendering tests of this folder: a player stepping
// frames on the headless device, cameras, ground planes and quads with
// unlit materials, and pixels of the screen read back.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/Screen.h"
#include "engine/assets/Material.h"
#include "engine/assets/Shader.h"
#include "engine/assets/Texture2D.h"
#include "engine/math/Rect.h"
#include "engine/render/Camera.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ReadPixels.h"
#include "engine/scene/Player.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"

namespace orv::render::test {

class SceneFrame : public ::testing::Test {
protected:
    // A derived fixture that wants another size must assign width and height before calling this,
    // as DepthOfFieldTest does with 128 by 72.
    void SetUp() override { engine::Screen::SetResolution(width, height, false); }
    void TearDown() override {
        engine::Screen::Reset();
        engine::Shader::ResetGlobals();
    }

    // The default mask of -1 has all bits set, so the camera draws every layer.
    engine::Camera* MakeCamera(const char* name, const engine::Vector3& position,
                               const engine::Vector3& euler, int cullingMask = -1) {
        engine::SceneObject* object = engine::SceneObject::Create(name);
        object->GetTransform()->SetPositionAndRotation(position, engine::Quaternion::Euler(euler));
        auto* camera = object->AddComponent<engine::Camera>();
        camera->clearFlags = engine::CameraClearFlags::SolidColor;
        // Opaque black, so a pixel that no mesh covers reads as 0, 0, 0, 255.
        camera->backgroundColor = engine::Color(0, 0, 0, 1);
        camera->cullingMask = cullingMask;
        return camera;
    }

    engine::Material* Unlit(const engine::Color& color, const char* shader = "Unlit/Texture") {
        _materials.push_back(std::make_shared<engine::Material>(engine::Shader::Find(shader)));
        _materials.back()->SetColor("_Color", color);
        // The pointer stays valid as more materials are added: a growing vector moves the shared
        // pointers, not the materials they own.
        return _materials.back().get();
    }

    // A mesh renderer with `mesh` at `position`, turned by `euler`.
    engine::MeshRenderer* Place(const char* name, std::shared_ptr<engine::Mesh> mesh,
                                const engine::Vector3& position, engine::Material* material,
                                int layer = 0, const engine::Vector3& euler = {}) {
        // Stored first, because the filter below is given only the raw pointer.
        _meshes.push_back(std::move(mesh));
        engine::SceneObject* object = engine::SceneObject::Create(name);
        object->SetLayer(layer);
        object->GetTransform()->SetPositionAndRotation(position, engine::Quaternion::Euler(euler));
        object->AddComponent<engine::MeshFilter>()->SetSharedMesh(_meshes.back().get());
        auto* renderer = object->AddComponent<engine::MeshRenderer>();
        renderer->SetSharedMaterial(material);
        return renderer;
    }

    // The screen's pixel (from the bottom left).
    static engine::Color32 ScreenPixel(int x, int y) {
        // Each call reads one pixel into a texture of its own, so call it after player.Frame and
        // before the next frame replaces the image.
        engine::Texture2D one(1, 1);
        engine::ReadPixels(one, engine::Rect(static_cast<float>(x), static_cast<float>(y), 1, 1), 0,
                           0);
        return one.GetPixel32(0, 0);
    }
    static engine::Color32 ScreenPixelAt(const engine::Camera& camera,
                                         const engine::Vector3& world) {
        const engine::Vector3 p = camera.WorldToScreenPoint(world);
        // The casts drop the fraction, giving the pixel that contains the point. With 64 pixels
        // across 20 units, as in the cloud shadow test, world x 5 lands at about 5 / 20 * 64 = 16.
        return ScreenPixel(static_cast<int>(p.x), static_cast<int>(p.y));
    }

    int width = 64;
    int height = 64;
    engine::Player player;
    std::vector<std::shared_ptr<engine::Mesh>> _meshes;
    std::vector<std::shared_ptr<engine::Material>> _materials;
};

}  // namespace orv::render::test
