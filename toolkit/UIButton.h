#pragma once
// A button: a touch that goes down and up on its object raises onClick
// (and the play-sound hook of a UIPlaySound beside it). While pressed or
// hovered its target widget's colour moves to the pressed or hover colour
// over `duration` seconds, and back to its own colour afterwards; a
// disabled button shows the disabled colour and raises nothing.

#include "engine/math/Color.h"
#include "toolkit/EventList.h"
#include "toolkit/UIEventReceiver.h"
#include "toolkit/UIWidget.h"

namespace orv::toolkit {

class UILabel;

class UIButton : public UIEventReceiver {
    ORV_TYPE(UIButton, UIEventReceiver)
public:
    EventList onClick;
    // The widget whose colour changes (the widget on the same object when
    // unset).
    engine::Ref<UIWidget> tweenTarget;
    engine::Color hover{0.88f, 0.88f, 0.88f, 1};
    engine::Color pressed{0.7f, 0.7f, 0.7f, 1};
    engine::Color disabledColor{0.5f, 0.5f, 0.5f, 1};
    float duration = 0.2f;

    bool isEnabled() const { return _enabled; }
    void SetIsEnabled(bool enabled);
    // The text of the label below it ("label" child first). `style` 1 also
    // sets the child labels named "label_display".
    void SetButtonText(const std::string& text, int style = 0);

    void OnPress(bool down) override;
    void OnHover(bool over) override;
    void OnClick() override;

    // The button the current onClick runs for, or null.
    static UIButton* current();

protected:
    void RemapReferences(const engine::CloneMap& map) override;
    void Start() override;
    void Update() override;

private:
    UIWidget* Target() const;
    void TweenTo(const engine::Color& color);

    bool _enabled = true;
    bool _hasDefault = false;
    engine::Color _defaultColor{1, 1, 1, 1};
    engine::Color _from{1, 1, 1, 1};
    engine::Color _to{1, 1, 1, 1};
    float _elapsed = 0;
    bool _tweening = false;
    bool _pressed = false;
};

}  // namespace orv::toolkit
