#include "apps/orv/app/FirstScene.h"

#include "core/app/OrvScheduler.h"
#include "core/shell/FPSCounter.h"
#include "core/shell/OrvApp.h"
#include "core/shell/OrvCore.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "platform/OrvNotification.h"
#include "platform/OrvSDK.h"
#include "res/ResModule.h"
#include "scripting/LuaManager.h"
#include "toolkit/ToolkitFields.h"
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

void CreateUIRoot(const char* name, const char* tag) {
    SceneObject* root = SceneObject::Create(name);
    root->SetTag(tag);
    root->AddComponent<toolkit::UIRoot>();
}

}  // namespace

void FirstScene::Build() {
    toolkit::DeclareToolkitFields();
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

    CreateUIRoot("UIRoot", "LUi");
    CreateUIRoot("UIRoot3D", "LUi3D");
}

}  // namespace orv
