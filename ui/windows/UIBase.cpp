/*
 * Sends clicks on a window's buttons to its virtual handlers, btn_close to OnClickClose() and the
 * rest to OnClick(). Close() goes through UIManager by UIName.
 */
#include "ui/windows/UIBase.h"

#include "engine/scene/SceneObject.h"
#include "toolkit/UIButton.h"
#include "ui/windows/UIManager.h"

namespace orv {

void UIBase::Awake() {
    // The handlers hold this reference, not a bare pointer, so a click after the window is gone
    // does nothing.
    engine::Ref<UIBase> self(this);
    for (toolkit::UIButton* button :
         GetSceneObject()->GetComponentsInChildren<toolkit::UIButton>(true)) {
        engine::Ref<engine::SceneObject> object(button->GetSceneObject());
        const bool close = object->Name() == "btn_close";
        button->onClick.Add([self, object, close] {
            UIBase* window = self.Get();
            if (!window) {
                return;
            }
            if (close) {
                window->OnClickClose();
            } else {
                window->OnClick(object.Get());
            }
        });
    }
}

void UIBase::Close() {
    UIManager::Close(UIName);
}

void UIBase::Dispose() {
    engine::Object::DestroyImmediate(GetSceneObject());
}

}  // namespace orv
