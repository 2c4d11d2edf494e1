#pragma once
// The soft keyboard as the text input field sees it. The shared wrapper
// collects what the native keyboard reports between two frames (through the
// SDK bridge's keyboard entry points) as an edit script: delete leftMoveLen
// characters before the caret, insert text, the last composingLen
// characters are still being composed. The field applies it once per frame
// and resets the wrapper. A wrapper made over an engine keyboard only
// forwards to it.
//
// On a desktop (a game window) there is no native keyboard: with desktop
// input on, Open opens the engine's on-screen keyboard over the field's text
// (the window's text input and keys fill it) and the shared wrapper turns
// what changed in it since the last frame into the same edit script.
//
// Lengths are UTF-16 code units (what input methods count) over a UTF-8
// buffer; negative lengths from the native side count as 0 and the
// composing length never goes below 0. Main thread only.

#include <memory>
#include <string>

#include "engine/window/OnScreenKeyboard.h"
#include "platform/sdk/KeyboardEvents.h"
#include "toolkit/UIInputKeyboard.h"

namespace orv {

class KeyboardWrapper : public toolkit::UIInputKeyboard, public IKeyboardEvents {
public:
    // The shared wrapper, made on first use; it takes the native keyboard's
    // events from then on.
    static const std::shared_ptr<KeyboardWrapper>& Instance();
    // Starts an entry on the shared wrapper over the field's text: an empty
    // edit script, the native keyboard shown with the flags, then active.
    // `alert` and `textPlaceholder` are not used.
    static const std::shared_ptr<KeyboardWrapper>& Open(const std::string& text,
                                                        int keyboardType = 0,
                                                        bool autocorrection = false,
                                                        bool multiline = false, bool secure = false,
                                                        bool alert = false,
                                                        const std::string& textPlaceholder = {});

    KeyboardWrapper() = default;
    // Forwards to an engine keyboard.
    explicit KeyboardWrapper(std::shared_ptr<engine::OnScreenKeyboard> keyboard);
    ~KeyboardWrapper() override;
    KeyboardWrapper(const KeyboardWrapper&) = delete;
    KeyboardWrapper& operator=(const KeyboardWrapper&) = delete;

    // ---- read by the input field ------------------------------------------
    std::string text() const override;
    // Replaces the engine keyboard's text, or the buffer's content.
    void SetText(const std::string& text);
    int leftMoveLen() const override { return _leftMoveLen; }
    int composingLen() const override { return _composingLen; }
    bool isComposingBeforeInput() const override { return _isComposingBeforeInput; }
    bool active() const override;
    // Shows or hides the native keyboard (or sets the engine keyboard's flag).
    void SetActive(bool active) override;
    bool done() const override;
    // Only without an engine keyboard.
    void SetDone(bool done);
    bool wasCanceled() const override;
    bool visible() const { return _visible; }
    void Reset() override;
    // Asks the native keyboard to finish composing.
    void FinishComposing() override;
    engine::OnScreenKeyboard* mKeyboard() const { return _keyboard.get(); }

    // ---- desktop input ----------------------------------------------------
    // Entries opened from now on are typed into the engine keyboard (the
    // SDK's keyboard calls are left out).
    void SetDesktopInput(bool on);
    bool desktopInput() const { return _desktop; }
    // The engine keyboard of the desktop entry, or null.
    engine::OnScreenKeyboard* typedKeyboard() const { return _typed.get(); }
    // What changed in the engine keyboard becomes the edit script.
    void Poll() override;

    // ---- native keyboard events -------------------------------------------
    void commitText(const std::string& text) override;
    void ComposingTextEvent(const std::string& text) override;
    void FinishComposingTextEvent() override;
    void DeleteSurroundingText(int beforeLen, int afterLen) override;
    void ComposingRegionEvent(int length) override;
    void SetVisible(bool visible) override;

private:
    void removeComposingText(int len);
    // Drops up to `units` UTF-16 units from the buffer's end; returns how
    // many went.
    int DropFromBuffer(int units);

    int _leftMoveLen = 0;
    int _composingLen = 0;
    bool _isComposingBeforeInput = false;
    bool _active = false;
    bool _visible = false;
    bool _done = false;
    // A password entry: its text is never logged.
    bool _secure = false;
    std::string _buffSB;
    std::shared_ptr<engine::OnScreenKeyboard> _keyboard;

    bool _desktop = false;
    std::shared_ptr<engine::OnScreenKeyboard> _typed;
    // The engine keyboard's text and composition the script has taken in.
    std::string _typedText;
    std::string _typedComposition;
};

}  // namespace orv
