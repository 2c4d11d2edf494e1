#pragma once
// The engine's on-screen keyboard: what the player types into the text field
// that opened it. On a device the system keyboard fills it; in a window the
// window's text input and composition events do; tests call the same
// operations. One keyboard is open at a time (class-wide, as the platform's
// is); its holders share it with the engine. Main thread only.
//
// While an input method composes, `composition` holds the text still being
// composed (shown after `text`, not yet part of it); committing appends the
// result to `text` and clears the composition.

#include <memory>
#include <string>

namespace orv::engine {

class OnScreenKeyboard {
public:
    // A new keyboard over `text`, now the current one; the one open before
    // is closed (inactive, not done).
    static std::shared_ptr<OnScreenKeyboard> Open(std::string text, int keyboardType = 0,
                                                  bool autocorrection = false,
                                                  bool multiline = false, bool secure = false);
    // The last opened keyboard, open or finished, or null.
    static OnScreenKeyboard* current();
    // A keyboard is open and taking input.
    static bool visible();
    // No current keyboard (a new player does this).
    static void Reset();

    std::string text;
    std::string composition;
    // The caret inside the composition, in bytes.
    int compositionCursor = 0;
    bool active = false;
    bool done = false;
    bool wasCanceled = false;
    int keyboardType = 0;
    bool autocorrection = false;
    bool multiline = false;
    bool secure = false;

    // Text the input method committed (typed characters, a finished
    // composition). Ignored unless active.
    void CommitText(const std::string& committed);
    // The input method's text in progress; empty ends the composition.
    void SetComposition(const std::string& composing, int cursor);
    // Deletes the last character of `text` (a whole UTF-8 sequence) unless a
    // composition is in progress, which the input method edits itself.
    void Backspace();
    // Return: a new line when multiline, else the entry is done.
    void Submit();
    // Escape: the entry ends without keeping its change.
    void Cancel();
};

}  // namespace orv::engine
