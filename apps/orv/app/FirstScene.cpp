#include "apps/orv/app/FirstScene.h"

#include "core/app/Managers.h"
#include "core/app/OrvScheduler.h"
#include "core/shell/FPSCounter.h"
#include "core/shell/OrvApp.h"
#include "core/shell/OrvCore.h"
#include "effects/EffectFields.h"
#include "engine/render/Camera.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "platform/OrvNotification.h"
#include "platform/OrvSDK.h"
#include "render/scene/SceneAssets.h"
#include "render/scene/SceneUtils.h"
#include "res/ResModule.h"
#include "scripting/LuaManager.h"
#include "toolkit/ToolkitFields.h"
#include "toolkit/UICamera.h"
#include "toolkit/UILabel.h"
#include "toolkit/UIRoot.h"

namespace orv {

using engine::SceneObject;

namespace {

SceneObject* CreateChild(SceneObject* parent, const char* name) {
    SceneObject* child = SceneObject::Create(name);
    child->GetTransform()->SetParent(parent->GetTransform(), false);
    return child;
}

constexpr int kUiLayer = 5;

// A UI root designed at 1280 by 720 with its own camera drawing its layer
// over the game's cameras, and touches through the toolkit's input camera.
void CreateUIRoot(const char* name, const char* tag, float cameraDepth) {
    SceneObject* root = SceneObject::Create(name);
    root->SetTag(tag);
    root->SetLayer(kUiLayer);
    auto* ui = root->AddComponent<toolkit::UIRoot>();
    ui->scalingStyle = toolkit::Scaling::Constrained;
    ui->manualWidth = 1280;
    ui->manualHeight = 720;
    ui->fitWidth = true;
    SceneObject* cameraObject = CreateChild(root, "Camera");
    cameraObject->SetLayer(kUiLayer);
    cameraObject->GetTransform()->SetLocalPosition({0, 0, -500});
    auto* camera = cameraObject->AddComponent<engine::Camera>();
    camera->orthographic = true;
    camera->orthographicSize = 1;
    camera->nearClipPlane = -10;
    camera->farClipPlane = 10;
    camera->clearFlags = engine::CameraClearFlags::Depth;
    camera->cullingMask = 1 << kUiLayer;
    camera->depth = cameraDepth;
    cameraObject->AddComponent<toolkit::UICamera>();
}

}  // namespace

void FirstScene::Build() {
    toolkit::DeclareToolkitFields();
    DeclareEffectFields();
    render::RegisterSceneAssets();
    // The scene toolbox is class-wide: its reset slot is filled for good.
    Managers::Register(ManagerSlot::SceneUtils, &render::SceneUtils::ResetSlot());
    SceneObject* app = SceneObject::Create("OrvApp");
    auto* orvApp = app->AddComponent<OrvApp>();
    app->AddComponent<OrvCore>();
    app->AddComponent<OrvScheduler>();
    app->AddComponent<ResModule>();
    app->AddComponent<OrvSDK>();
    app->AddComponent<OrvNotification>();
    app->AddComponent<LuaManager>();

    SceneObject* fps = CreateChild(app, "FPSCounter");
    auto* counter = fps->AddComponent<FPSCounter>();
    counter->FPSLabel = fps->AddComponent<toolkit::UILabel>();
    orvApp->FPSCounterRef = counter;

    CreateUIRoot("UIRoot", "LUi", 100);
    CreateUIRoot("UIRoot3D", "LUi3D", 90);
}

}  // namespace orv
