#pragma once
// A text input field: a value shown in its label (the default text while
// empty and not selected), a selection from selectionStart to selectionEnd
// with the caret at its end (positions in UTF-16 code units), insert,
// backspace and select-range edits, and a soft keyboard while it is
// selected. Each frame while selected it applies the keyboard's edit script
// (see UIInputKeyboard) and ends the entry when the keyboard is done or
// gone. Selecting and deselecting go through OnSelectEvent and
// OnDeselectEvent, which subclasses may override (a chat field keeps its
// focus). Main thread only.

#include <functional>
#include <string>
#include <string_view>

#include "toolkit/EventList.h"
#include "toolkit/UIEventReceiver.h"
#include "toolkit/UIInputKeyboard.h"
#include "toolkit/UILabel.h"

namespace orv::toolkit {

class UIInput : public UIEventReceiver {
    ORV_TYPE(UIInput, UIEventReceiver)
public:
    // Opens the soft keyboard for a field (the platform installs it); the
    // keyboard lives as long as the opener keeps it. Null: no keyboard.
    using KeyboardOpener = std::function<UIInputKeyboard*(const std::string& text, int type)>;
    static void SetKeyboardOpener(KeyboardOpener opener);

    engine::Ref<UILabel> label;
    std::string defaultText;
    // In UTF-16 units; 0 for none.
    int characterLimit = 0;
    int keyboardType = 0;
    EventList onSubmit;
    EventList onChange;

    const std::string& value() const { return _value; }
    // Puts the caret at the end; raises onChange when it changed.
    void SetValue(std::string value);

    int selectionStart() const { return _selectionStart; }
    int selectionEnd() const { return _selectionEnd; }
    int cursorPosition() const { return _selectionEnd; }
    void SetSelectionStart(int position);
    void SetSelectionEnd(int position);
    void SelectRange(int start, int end);
    // Replaces the selection by the text (cut to the character limit).
    void Insert(std::string_view text);
    // Deletes the selection, or the character before the caret.
    void DoBackspace();
    // Shows the value (or the default text) in the label again.
    void UpdateLabel();

    bool isSelected() const { return _selected; }
    void SetSelected(bool selected);
    // Tells the keyboard to stop composing (its tail stays entered).
    void ForceFinishComposing();
    // The per-frame keyboard step (Update runs it while selected).
    void KeyboardStep();
    UIInputKeyboard* keyboard() const { return _keyboard; }

    // The selected field, or null.
    static UIInput* selection();

    void OnSelect(bool selected) override;

protected:
    void RemapReferences(const engine::CloneMap& map) override;
    virtual void OnSelectEvent();
    virtual void OnDeselectEvent();

    void Start() override { UpdateLabel(); }
    void Update() override;
    void OnDisable() override;
    void OnApplicationPause(bool paused) override;

private:
    int Length() const;
    void Changed();

    std::string _value;
    std::string _valueAtSelect;
    int _selectionStart = 0;
    int _selectionEnd = 0;
    bool _selected = false;
    UIInputKeyboard* _keyboard = nullptr;
};

}  // namespace orv::toolkit
