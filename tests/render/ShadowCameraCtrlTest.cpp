// Projected shadows: the projector matrices against hand computation, and a
// captured frame with a caster's shadow on the ground where the light's
// direction puts it.

#include <cfloat>
#include <cmath>

#include "engine/render/MeshFilter.h"
#include "engine/render/RenderTexture.h"
#include "render/shadow/ShadowCameraCtrl.h"
#include "tests/render/SceneFrame.h"

namespace orv::render {
namespace {

using engine::Camera;
using engine::Color;
using engine::Color32;
using engine::Vector3;
using engine::Vector4;

constexpr int kCasterLayer = 9;

class ShadowCameraCtrlTest : public test::SceneFrame {
protected:
    // A light 60 degrees below the horizon, looking along +z: its
    // orthographic camera (size 2) stands 5 units back from (0.5, 1, -0.5).
    ShadowCameraCtrl* MakeShadowCamera(Color32 shadowColor = {0, 0, 0, 255}) {
        const Vector3 forward(0, -std::sin(kPitch), std::cos(kPitch));
        Camera* camera = MakeCamera("Shadow", Vector3(0.5f, 1, -0.5f) - forward * 5.0f, {60, 0, 0},
                                    1 << kCasterLayer);
        // Authored values are in place before it wakes.
        engine::SceneObject* object = camera->GetSceneObject();
        object->SetActive(false);
        auto* ctrl = object->AddComponent<ShadowCameraCtrl>();
        ctrl->_shadowColor = shadowColor;
        object->SetActive(true);
        camera->orthographicSize = 2.0f;
        camera->nearClipPlane = 0.3f;
        camera->farClipPlane = 20.0f;
        return ctrl;
    }

    static constexpr float kPitch = 60.0f * 3.14159265f / 180.0f;
};

TEST_F(ShadowCameraCtrlTest, TheCameraRendersFirstIntoItsTextureWhileACasterIsRegistered) {
    ShadowCameraCtrl* ctrl = MakeShadowCamera();
    Camera* camera = ctrl->_ProjectorCamera();
    ASSERT_NE(nullptr, camera);
    EXPECT_EQ(-FLT_MAX, camera->depth);
    EXPECT_TRUE(camera->orthographic);
    EXPECT_EQ(1.0f, camera->aspect());
    EXPECT_EQ(Color(1, 1, 1, 0), camera->backgroundColor);
    ASSERT_NE(nullptr, ctrl->_Tex());
    EXPECT_EQ(ctrl->_Tex(), camera->targetTexture.Get());
    EXPECT_EQ(1024, ctrl->_Tex()->Width());
    EXPECT_EQ(ctrl->_Tex(), ctrl->_ProjectorMaterialShadow()->GetTexture("_ShadowTex"));
    EXPECT_EQ("RenderType", camera->replacementTag());

    EXPECT_FALSE(camera->Enabled());
    auto* caster = Place("Caster", engine::Mesh::CreatePlane(1, 1), {}, Unlit(Color(1, 0, 0, 1)))
                       ->GetSceneObject()
                       ->GetComponent<engine::MeshFilter>();
    ctrl->AddProjector(caster);
    ctrl->AddProjector(caster);
    EXPECT_EQ(1u, ctrl->_ShadowProjectors().size());
    EXPECT_TRUE(camera->Enabled());
    ctrl->RemoveProjector(caster);
    EXPECT_FALSE(camera->Enabled());
}

TEST_F(ShadowCameraCtrlTest, TheShadowColourIsPublishedInBytes) {
    MakeShadowCamera({128, 0, 0, 255});
    EXPECT_EQ(Vector4(128, 0, 0, 255), engine::Shader::GetGlobalVector("_ShadowColor"));
}

TEST_F(ShadowCameraCtrlTest, TheProjectorMatricesMapTheLightsViewOntoTheTexture) {
    ShadowCameraCtrl* ctrl = MakeShadowCamera();
    auto* receiver =
        Place("Ground", engine::Mesh::CreatePlane(4, 4), {1, 0, 2}, Unlit(Color::white))
            ->GetSceneObject()
            ->GetComponent<engine::MeshFilter>();
    ctrl->AddReceiver(receiver);
    ctrl->AddProjector(receiver);
    player.Frame(0.02f);

    // Hand-computed: the camera looks along f = (0, -sin 60, cos 60) with
    // up u = (0, cos 60, sin 60) and right (1, 0, 0), centred on
    // c = (0.5, 1, -0.5). A point's texture coordinates are 0.5 + 0.5 * its
    // offset from c along right and up divided by the size 2; depth is
    // 0.5 - 0.5 * 2 * (distance along f) / (20 - 0.3).
    const Vector3 c(0.5f, 1, -0.5f);
    const Vector3 f(0, -std::sin(kPitch), std::cos(kPitch));
    const Vector3 u(0, std::cos(kPitch), std::sin(kPitch));
    auto expected = [&](const Vector3& p) {
        const Vector3 d = p - c;
        const float along = Vector3::Dot(d, f) + 5.0f;
        return Vector4(0.5f + 0.25f * d.x, 0.5f + 0.25f * Vector3::Dot(d, u), 0.5f - along / 19.7f,
                       1.0f);
    };
    for (const Vector3& p : {Vector3(0.5f, 1, -0.5f), Vector3(1.5f, 0, 0), Vector3(-1, 2, 3)}) {
        const Vector4 got = ctrl->_BPV * Vector4(p, 1.0f);
        const Vector4 want = expected(p);
        EXPECT_NEAR(want.x, got.x, 1e-5f) << p.x << " " << p.y << " " << p.z;
        EXPECT_NEAR(want.y, got.y, 1e-5f);
        EXPECT_NEAR(want.z, got.z, 1e-5f);
        EXPECT_NEAR(1.0f, got.w, 1e-6f);
    }
    // The receiver's matrix takes its local points (the plane sits at (1, 0, 2)).
    const Vector4 local = ctrl->_FinalMatrix * Vector4(0.5f, 0, -1, 1);
    EXPECT_NEAR(expected({1.5f, 0, 1}).x, local.x, 1e-5f);
    EXPECT_NEAR(expected({1.5f, 0, 1}).y, local.y, 1e-5f);
    EXPECT_EQ(ctrl->_FinalMatrix, ctrl->_ProjectorMaterialShadow()->GetMatrix("_GlobalProjector"));
}

TEST_F(ShadowCameraCtrlTest, ACapturedFrameShowsTheCastersShadowAlongTheLight) {
    // The main camera looks straight down on the ground (world x, z in
    // -2..2 fill the 64 x 64 screen) and does not see the caster's layer.
    Camera* main = MakeCamera("Main", {0, 10, 0}, {90, 0, 0}, ~(1 << kCasterLayer));
    main->orthographic = true;
    main->orthographicSize = 2.0f;
    // Two receivers, the one with the shadow first: each draw must keep its
    // own projector matrix, though the material ends up with the last one's.
    for (float x : {1.0f, -1.0f}) {
        Place("Ground", engine::Mesh::CreatePlane(2, 4), {x, 0, 0}, Unlit(Color::white))
            ->GetSceneObject()
            ->SetTag("ShadowReciver");
    }
    // A 0.5 x 0.5 caster 1 unit up over x 0.25..0.75, z -0.75..-0.25.
    Place("Caster", engine::Mesh::CreatePlane(0.5f, 0.5f), {0.5f, 1, -0.5f},
          Unlit(Color(1, 0, 0, 1)), kCasterLayer)
        ->GetSceneObject()
        ->SetTag("ShadowProjector");
    ShadowCameraCtrl* ctrl = MakeShadowCamera();
    ASSERT_EQ(1u, ctrl->_ShadowProjectors().size());
    ASSERT_EQ(2u, ctrl->_ShadowReceivers().size());
    player.Frame(0.02f);

    // The light moves the shadow 1 / tan 60 = 0.577 along +z: z -0.17..0.33,
    // screen rows 29.2..37.2, columns 36..44.
    auto row = [](float z) { return static_cast<int>((z / 4.0f + 0.5f) * 64.0f); };
    EXPECT_EQ(Color32(0, 0, 0, 255), ScreenPixel(40, row(0.08f)));
    EXPECT_EQ(Color32(0, 0, 0, 255), ScreenPixel(37, row(0.3f)));
    // Right under the caster, beside the shadow and far away: lit ground.
    EXPECT_EQ(Color32(255, 255, 255, 255), ScreenPixel(40, row(-0.5f)));
    EXPECT_EQ(Color32(255, 255, 255, 255), ScreenPixel(20, row(0.08f)));
    EXPECT_EQ(Color32(255, 255, 255, 255), ScreenPixel(8, 60));
}

}  // namespace
}  // namespace orv::render
