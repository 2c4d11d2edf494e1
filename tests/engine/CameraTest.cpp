/*
 * Checks camera mathematics against values worked out by hand, and the order and hand-over of
 * rendering. The conversion and oblique tests run tables of cases, building a camera for each and
 * comparing points, rays or matrix rows within a tolerance. The other tests set and reset
 * matrices, then follow cameras through sorting, rendering, copying and destruction. Screen size
 * and the installed renderer are static state shared between tests, so the first is restored by
 * the fixture and the second by the test that sets it.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <string>
#include <vector>

#include "engine/Screen.h"
#include "engine/render/Camera.h"
#include "engine/scene/Player.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"

namespace orv::engine {
namespace {

::testing::AssertionResult Near(const Vector3& expected, const Vector3& actual,
                                float tolerance = 2e-4f) {
    // Returning an AssertionResult puts both vectors into the failure message. Callers widen the
    // tolerance where the numbers are larger, as for pixels, which are viewport values times 200
    // or 100.
    if (Vector3::Approximately(expected, actual, tolerance)) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure()
           << "expected " << expected.ToString() << ", got " << actual.ToString();
}

// A 200 x 100 screen: aspect 2 unless the viewport rect says otherwise.
class CameraMath : public ::testing::Test {
protected:
    void SetUp() override { Screen::SetResolution(200, 100, true); }
    // The resolution is static and would otherwise carry over into later tests.
    void TearDown() override { Screen::Reset(); }

    // The returned pointer is the component on a new scene object. Callers reach that object
    // through the camera to rename, tag or destroy it.
    Camera* MakeCamera(const Vector3& position, const Vector3& euler) {
        SceneObject* object = SceneObject::Create("Cam");
        object->GetTransform()->SetPositionAndRotation(position, Quaternion::Euler(euler));
        return object->AddComponent<Camera>();
    }

    // As a member it exists before SetUp and outlasts the test body, so it is there whenever
    // MakeCamera creates an object.
    Player player;
};

// tan(30 degrees), half the height of a 60-degree view at distance 1.
constexpr float kTan30 = 0.57735027f;

// The z of viewport and screen is the distance along the camera's forward axis in world units, not
// a 0 to 1 depth. The forward field is read for orthographic cases only.
struct ConversionCase {
    const char* what;
    bool orthographic;
    Vector3 position;
    Vector3 euler;
    Rect rect;
    Vector3 world;
    Vector3 viewport;  // hand-computed
    Vector3 screen;    // hand-computed
    Vector3 forward;   // of the pose
};

TEST_F(CameraMath, ConversionsMatchHandComputedValues) {
    const Rect full(0, 0, 1, 1);
    // The camera's own up and forward axes after a pitch of 30 degrees: cos 30 = 0.866 and sin 30
    // = 0.5, with forward tilted towards the ground.
    const Vector3 up30(0, 0.8660254f, 0.5f);
    const Vector3 forward30(0, -0.5f, 0.8660254f);
    // At distance 10 half the view is 10 * 0.577 = 5.77 high, and aspect 2 makes it 11.55 wide.
    // One unit to the right is 0.0866 of that half, which adds 0.0433 to the centre at 0.5.
    const float x1at10 = 0.5f + 0.5f * (1.0f / (10.0f * kTan30 * 2.0f));  // 0.543301
    const float y2at10 = 0.5f + 0.5f * (2.0f / (10.0f * kTan30));         // 0.673205
    const float at10square = 0.5f + 0.5f * (1.0f / (10.0f * kTan30));     // 0.586603
    // In the last case the camera faces world +x and its right is world -z, so z = -5 lies 5 to
    // the right. With half extents of 10 and 5 that gives x = 0.5 + 0.5 * 5 / 10 = 0.75 and y =
    // 0.5 - 0.5 * 1 / 5 = 0.4, at depth 3.
    const std::vector<ConversionCase> cases = {
        {"perspective, straight ahead",
         false,
         {0, 0, -10},
         {0, 0, 0},
         full,
         {1, 2, 0},
         {x1at10, y2at10, 10},
         {200 * x1at10, 100 * y2at10, 10},
         Vector3::forward},
        // A positive pitch looks down: the point 10 ahead and 2 up of the view.
        {"perspective, pitched 30 down",
         false,
         {0, 5, -10},
         {30, 0, 0},
         full,
         Vector3(0, 5, -10) + forward30 * 10.0f + up30 * 2.0f,
         {0.5f, y2at10, 10},
         {100, 100 * y2at10, 10},
         forward30},
        // Left-handed: turned 90 degrees right, the view's right is world -z.
        {"perspective, yawed 90",
         false,
         {0, 0, 0},
         {0, 90, 0},
         full,
         {10, 0, -1},
         {x1at10, 0.5f, 10},
         {200 * x1at10, 50, 10},
         Vector3::right},
        // The right half of the screen: 100 x 100 pixels, aspect 1.
        {"perspective, right half",
         false,
         {0, 0, 0},
         {0, 0, 0},
         Rect(0.5f, 0, 0.5f, 1),
         {1, 1, 10},
         {at10square, at10square, 10},
         {100 + 100 * at10square, 100 * at10square, 10},
         Vector3::forward},
        // Size 5 at aspect 2: 20 units across, 10 high.
        {"orthographic, straight ahead",
         true,
         {0, 0, -10},
         {0, 0, 0},
         full,
         {1, 2, 0},
         {0.55f, 0.7f, 10},
         {110, 70, 10},
         Vector3::forward},
        {"orthographic, yawed 90",
         true,
         {0, 0, 0},
         {0, 90, 0},
         full,
         {3, -1, -5},
         {0.75f, 0.4f, 3},
         {150, 40, 3},
         Vector3::right},
    };
    for (const ConversionCase& c : cases) {
        SCOPED_TRACE(c.what);
        Camera* camera = MakeCamera(c.position, c.euler);
        camera->orthographic = c.orthographic;
        camera->rect = c.rect;
        EXPECT_TRUE(Near(c.viewport, camera->WorldToViewportPoint(c.world)));
        EXPECT_TRUE(Near(c.screen, camera->WorldToScreenPoint(c.world), 0.02f));
        // The way back needs the depth in z, since without it a viewport point stands for a whole
        // line of world points.
        EXPECT_TRUE(Near(c.world, camera->ViewportToWorldPoint(c.viewport), 1e-3f));
        EXPECT_TRUE(Near(c.world, camera->ScreenToWorldPoint(c.screen), 1e-3f));
        EXPECT_TRUE(Near(c.viewport, camera->ScreenToViewportPoint(c.screen)));

        // The ray starts on the near plane (0.3 ahead) and passes the point.
        const Ray ray = camera->ScreenPointToRay(Vector3(c.screen.x, c.screen.y, 0));
        // A perspective ray runs from the camera position through the point, whereas orthographic
        // rays all run along the camera's forward axis.
        const Vector3 expectedDirection =
            c.orthographic ? c.forward : (c.world - c.position).normalized();
        // The factor 0.3 / 10 holds because the point in each perspective case lies at depth 10; a
        // case at another depth needs another divisor. For the first case, (0, 0, -10) + (1, 2,
        // 10) * 0.03 gives (0.03, 0.06, -9.7). The orthographic branch steps back from the point
        // by its depth less 0.3.
        const Vector3 expectedOrigin = c.orthographic
                                           ? c.world - c.forward * (c.viewport.z - 0.3f)
                                           : c.position + (c.world - c.position) * (0.3f / 10.0f);
        EXPECT_TRUE(Near(expectedDirection, ray.direction));
        EXPECT_TRUE(Near(expectedOrigin, ray.origin, 1e-3f));
    }
}

struct ObliqueCase {
    const char* what;
    bool orthographic;
    Vector4 plane;  // in camera space
    Vector4 row2;   // hand-computed third row of the result
};

TEST_F(CameraMath, ObliqueProjectionPutsTheNearPlaneOnTheClipPlane) {
    // A 90-degree square view from 1 to 10 (and a size-1 orthographic one):
    // perspective rows (1,0,0,0) (0,1,0,0) (0,0,-11/9,-20/9) (0,0,-1,0).
    const std::vector<ObliqueCase> cases = {
        {"perspective, plane 2 ahead", false, {0, 0, -1, -2}, {0, 0, -1.5f, -5}},
        {"perspective, plane through the axis", false, {0, 1, 0, 0}, {0, 2, 1, 0}},
        {"orthographic, plane 2 ahead", true, {0, 0, -1, -2}, {0, 0, -0.25f, -1.5f}},
    };
    for (const ObliqueCase& c : cases) {
        SCOPED_TRACE(c.what);
        Camera* camera = MakeCamera(Vector3::zero, Vector3::zero);
        camera->orthographic = c.orthographic;
        camera->fieldOfView = 90;
        camera->orthographicSize = 1;
        camera->nearClipPlane = 1;
        camera->farClipPlane = 10;
        // Overrides the aspect of 2 that would come from the screen, which makes the view square.
        camera->SetAspect(1);
        const Matrix4x4 projection = camera->projectionMatrix();
        const Matrix4x4 oblique = camera->CalculateObliqueMatrix(c.plane);
        // Only the depth row may change. The other rows fix where a point lands on the screen, so
        // they are compared exactly.
        for (int row : {0, 1, 3}) {
            EXPECT_EQ(projection.GetRow(row), oblique.GetRow(row)) << "row " << row;
        }
        const Vector4 row2 = oblique.GetRow(2);
        for (int i = 0; i < 4; ++i) {
            EXPECT_NEAR(c.row2[i], row2[i], 1e-5f) << "column " << i;
        }
    }
}

TEST_F(CameraMath, SetMatricesOverrideTheDerivedOnesUntilReset) {
    Camera* camera = MakeCamera({0, 0, -10}, Vector3::zero);
    const Matrix4x4 view = camera->worldToCameraMatrix();
    // Camera space looks down -z: a point ahead has a negative z there.
    EXPECT_TRUE(Near({0, 0, -10}, view.MultiplyPoint(Vector3::zero)));
    EXPECT_EQ(camera->projectionMatrix() * view, camera->cullingMatrix());

    const Matrix4x4 fixedView = Matrix4x4::Translate({0, 0, -5});
    camera->SetWorldToCameraMatrix(fixedView);
    // Moving the transform must have no effect while a view matrix is set. The fixed view puts the
    // world origin at z = -5, hence the viewport centre at depth 5.
    camera->GetTransform()->SetPosition({100, 0, 0});
    EXPECT_EQ(fixedView, camera->worldToCameraMatrix());
    EXPECT_TRUE(Near({0.5f, 0.5f, 5}, camera->WorldToViewportPoint(Vector3::zero)));

    const Matrix4x4 ortho = Matrix4x4::Ortho(-1, 1, -1, 1, 1, 10);
    camera->SetProjectionMatrix(ortho);
    // The new angle is stored but stays without effect under the set projection; it shows after
    // the reset, when the expected matrix is built with 20 degrees.
    camera->fieldOfView = 20;
    EXPECT_EQ(ortho, camera->projectionMatrix());
    EXPECT_EQ(ortho * fixedView, camera->cullingMatrix());
    camera->SetCullingMatrix(Matrix4x4::identity);
    EXPECT_EQ(Matrix4x4::identity, camera->cullingMatrix());

    camera->ResetWorldToCameraMatrix();
    camera->ResetProjectionMatrix();
    camera->ResetCullingMatrix();
    // After the reset the view follows the transform again, including the move to x = 100 made
    // while the override was active.
    EXPECT_TRUE(Near({-100, 0, 0}, camera->worldToCameraMatrix().MultiplyPoint(Vector3::zero)));
    EXPECT_EQ(Matrix4x4::Perspective(20, 2, 0.3f, 1000), camera->projectionMatrix());
    EXPECT_EQ(camera->projectionMatrix() * camera->worldToCameraMatrix(), camera->cullingMatrix());
    camera->SetAspect(0.5f);
    EXPECT_FLOAT_EQ(0.5f, camera->aspect());
    camera->ResetAspect();
    // The aspect comes from the screen again: 200 / 100 = 2.
    EXPECT_FLOAT_EQ(2.0f, camera->aspect());
}

class RecordingRenderer : public CameraRenderer {
public:
    void RenderCamera(Camera& camera) override {
        // Notes whether Camera::current() is this very camera during the call, which cannot be
        // seen once Render has returned.
        log.push_back(camera.Name() + (Camera::current() == &camera ? " current" : ""));
    }
    std::vector<std::string> log;
};

TEST_F(CameraMath, CamerasRenderByDepthThroughTheRenderLayer) {
    Camera* front = MakeCamera(Vector3::zero, Vector3::zero);
    front->GetSceneObject()->SetName("front");
    front->depth = 5;
    Camera* back = MakeCamera(Vector3::zero, Vector3::zero);
    back->GetSceneObject()->SetName("back");
    // The lowest finite depth, so this camera sorts first although it was created second.
    back->depth = -FLT_MAX;
    Camera* off = MakeCamera(Vector3::zero, Vector3::zero);
    off->GetSceneObject()->SetName("off");
    off->SetEnabled(false);
    // The tag alone does not make a main camera: this one is disabled, so main() stays null until
    // the enabled front camera is tagged as well.
    off->GetSceneObject()->SetTag("MainCamera");
    EXPECT_EQ((std::vector<Camera*>{back, front}), Camera::allCameras());
    EXPECT_EQ(nullptr, Camera::main());
    front->GetSceneObject()->SetTag("MainCamera");
    EXPECT_EQ(front, Camera::main());

    RecordingRenderer renderer;
    Camera::SetRenderer(&renderer);
    for (Camera* camera : Camera::allCameras()) {
        camera->Render();
    }
    off->Render();  // a disabled camera renders when asked
    // The renderer is a local variable behind a static pointer, so the pointer must be cleared
    // before the test ends.
    Camera::SetRenderer(nullptr);
    EXPECT_EQ((std::vector<std::string>{"back current", "front current", "off current"}),
              renderer.log);
    EXPECT_EQ(nullptr, Camera::current());

    // CopyFrom takes the settings, the pose and the layer.
    front->orthographic = true;
    front->cullingMask = 1 << 3;
    front->GetTransform()->SetPosition({1, 2, 3});
    front->GetSceneObject()->SetLayer(7);
    // The copied depth replaces -FLT_MAX with 5, so both cameras now tie, which matters for the
    // order checked below.
    back->CopyFrom(*front);
    EXPECT_TRUE(back->orthographic);
    EXPECT_EQ(1 << 3, back->cullingMask);
    EXPECT_EQ(5.0f, back->depth);
    EXPECT_TRUE(Near({1, 2, 3}, back->GetTransform()->Position()));
    EXPECT_EQ(7, back->GetSceneObject()->Layer());
    EXPECT_EQ(front->projectionMatrix(), back->projectionMatrix());

    // A copied camera renders with the same settings, without the original's hook.
    front->onRenderImage = [](RenderTexture&, RenderTexture*) {};
    // The whole scene object is cloned with its camera, and the copy joins the list of enabled
    // cameras without further setup.
    SceneObject* copy = Object::Instantiate(front->GetSceneObject());
    auto* copied = copy->GetComponent<Camera>();
    EXPECT_TRUE(copied->orthographic);
    EXPECT_FALSE(copied->onRenderImage);
    // Equal depths (5, after CopyFrom) keep the order of enabling.
    EXPECT_EQ((std::vector<Camera*>{front, back, copied}), Camera::allCameras());

    // Destruction takes effect at once: the list read on the next line no longer holds the camera.
    Object::DestroyImmediate(front->GetSceneObject());
    EXPECT_EQ((std::vector<Camera*>{back, copied}), Camera::allCameras());
}

}  // namespace
}  // namespace orv::engine
