#pragma once
// What the input field reads from a soft keyboard each frame: an edit
// script (delete leftMoveLen characters before the caret, insert text, the
// last composingLen characters are still being composed) that the field
// applies and then resets. Lengths count UTF-16 code units. The platform's
// keyboard bridge implements it.

#include <string>

namespace orv::toolkit {

class UIInputKeyboard {
public:
    virtual ~UIInputKeyboard() = default;
    // Called before the field reads the script: a keyboard that watches its
    // source instead of receiving events catches up here.
    virtual void Poll() {}
    virtual std::string text() const = 0;
    virtual int leftMoveLen() const = 0;
    virtual int composingLen() const = 0;
    bool isComposing() const { return composingLen() > 0; }
    virtual bool isComposingBeforeInput() const = 0;
    virtual bool active() const = 0;
    virtual void SetActive(bool active) = 0;
    virtual bool done() const = 0;
    virtual bool wasCanceled() const = 0;
    // After the field has applied the edit script.
    virtual void Reset() = 0;
    // Ends composing: the composing tail stays as entered.
    virtual void FinishComposing() = 0;
};

}  // namespace orv::toolkit
