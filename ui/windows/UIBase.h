#pragma once
// The base of the framework's windows: registered under UIName by the
// window manager, destroyed when closed. Its buttons are bound when it
// wakes: the one named "btn_close" to OnClickClose, every other to OnClick
// with the button's object.

#include <string>

#include "engine/scene/Behaviour.h"

namespace orv::engine {
class SceneObject;
}

namespace orv {

class UIBase : public engine::Behaviour {
    ORV_TYPE(UIBase, engine::Behaviour)
public:
    std::string UIName;

    virtual void OnClick(engine::SceneObject* button) { (void)button; }
    virtual void OnClickClose() {}
    // UIManager::Close with UIName.
    void Close();
    // Destroys the window's object now.
    void Dispose();

protected:
    void Awake() override;
};

}  // namespace orv
