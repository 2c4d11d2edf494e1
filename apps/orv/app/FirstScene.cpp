#include "apps/orv/app/FirstScene.h"

#include "core/app/Managers.h"
#include "core/app/OrvScheduler.h"
#include "core/shell/FPSCounter.h"
#include "core/shell/OrvApp.h"
#include "core/shell/OrvCore.h"
#include "effects/EffectFields.h"
#include "engine/assets/Resources.h"
#include "engine/assets/Texture2D.h"
#include "engine/render/Camera.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "engine/text/Font.h"
#include "platform/OrvNotification.h"
#include "platform/OrvSDK.h"
#include "render/scene/SceneAssets.h"
#include "render/scene/SceneUtils.h"
#include "res/ResModule.h"
#include "scripting/LuaManager.h"
#include "toolkit/ToolkitFields.h"
#include "toolkit/UICamera.h"
#include "toolkit/UILabel.h"
#include "toolkit/UIPanel.h"
#include "toolkit/UIRoot.h"
#include "toolkit/UITexture.h"
#include "ui/windows/DefaultResources.h"

namespace orv {

using engine::SceneObject;

namespace {

SceneObject* CreateChild(SceneObject* parent, const char* name) {
    SceneObject* child = SceneObject::Create(name);
    child->GetTransform()->SetParent(parent->GetTransform(), false);
    return child;
}

constexpr int kUiLayer = 5;
// Above every panel a game is likely to order its own UI with.
constexpr int kFpsPanelOrder = 10000;

toolkit::UIRoot* AddDesignRoot(SceneObject* object) {
    auto* ui = object->AddComponent<toolkit::UIRoot>();
    ui->scalingStyle = toolkit::Scaling::Constrained;
    ui->manualWidth = 1280;
    ui->manualHeight = 720;
    ui->fitWidth = true;
    return ui;
}

// A UI root designed at 1280 by 720 with its own camera drawing its layer
// over the game's cameras, and touches through the toolkit's input camera.
void CreateUIRoot(const char* name, const char* tag, float cameraDepth) {
    SceneObject* root = SceneObject::Create(name);
    root->SetTag(tag);
    root->SetLayer(kUiLayer);
    AddDesignRoot(root);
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

// The frame-rate display lives on the application root, so it survives scene
// changes, but is scaled and layered like the UI roots (both at the origin),
// so the UI camera draws it over the game's UI on its own panel. The built-in
// font keeps it readable without any game font, on a dark backdrop.
FPSCounter* CreateFpsDisplay(SceneObject* app) {
    SceneObject* display = CreateChild(app, "FPSCounter");
    display->SetLayer(kUiLayer);
    AddDesignRoot(display)->ignoreScalingOnResize = false;
    auto* panel = display->AddComponent<toolkit::UIPanel>();
    panel->sortingOrder = kFpsPanelOrder;
    panel->SetDepth(kFpsPanelOrder);
    auto* counter = display->AddComponent<FPSCounter>();

    SceneObject* labelObject = CreateChild(display, "Label");
    labelObject->SetLayer(kUiLayer);
    auto* label = labelObject->AddComponent<toolkit::UILabel>();
    label->SetFont(engine::Resources::Load<engine::Font>("DefaultRes/font"));
    label->SetFontSize(24);
    label->SetPivot(toolkit::Pivot::TopLeft);
    label->SetOverflowMethod(toolkit::Overflow::ResizeFreely);
    label->SetDepth(1);
    counter->FPSLabel = label;

    SceneObject* backdropObject = CreateChild(labelObject, "Backdrop");
    backdropObject->SetLayer(kUiLayer);
    backdropObject->GetTransform()->SetLocalPosition({-6, 4, 0});
    auto* backdrop = backdropObject->AddComponent<toolkit::UITexture>();
    backdrop->SetMainTexture(engine::Resources::Load<engine::Texture2D>("DefaultRes/white"));
    backdrop->SetPivot(toolkit::Pivot::TopLeft);
    backdrop->SetDimensions(150, 34);
    backdrop->SetColor(engine::Color(0, 0, 0, 0.6f));
    return counter;
}

}  // namespace

void FirstScene::Build() {
    toolkit::DeclareToolkitFields();
    DeclareEffectFields();
    render::RegisterSceneAssets();
    DefaultResources::Register();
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

    orvApp->FPSCounterRef = CreateFpsDisplay(app);

    CreateUIRoot("UIRoot", "LUi", 100);
    CreateUIRoot("UIRoot3D", "LUi3D", 90);
}

}  // namespace orv
