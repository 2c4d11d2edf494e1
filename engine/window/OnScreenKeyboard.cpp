/*
 * Holds the one current on-screen keyboard and applies typing to it. Open retires the previous
 * keyboard and shares the new one with its caller; the editing operations then work only while it
 * is active. Submit and Cancel end the entry but leave the object current, so its result can be
 * read until the next Open or Reset.
 */
#include "engine/window/OnScreenKeyboard.h"

#include <memory>

namespace orv::engine {

namespace {

std::shared_ptr<OnScreenKeyboard>& Keyboard() {
    static std::shared_ptr<OnScreenKeyboard> keyboard;
    return keyboard;
}

bool IsContinuationByte(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

}  // namespace

std::shared_ptr<OnScreenKeyboard> OnScreenKeyboard::Open(std::string text, int keyboardType,
                                                         bool autocorrection, bool multiline,
                                                         bool secure) {
    auto& keyboard = Keyboard();
    if (keyboard) {
        // Earlier holders may still share the old object, and this flag tells them that it no
        // longer takes input.
        keyboard->active = false;
    }
    keyboard = std::make_shared<OnScreenKeyboard>();
    keyboard->text = std::move(text);
    keyboard->keyboardType = keyboardType;
    keyboard->autocorrection = autocorrection;
    keyboard->multiline = multiline;
    keyboard->secure = secure;
    keyboard->active = true;
    return keyboard;
}

OnScreenKeyboard* OnScreenKeyboard::current() {
    return Keyboard().get();
}

bool OnScreenKeyboard::visible() {
    const auto& keyboard = Keyboard();
    return keyboard && keyboard->active;
}

void OnScreenKeyboard::Reset() {
    if (auto& keyboard = Keyboard()) {
        keyboard->active = false;
        keyboard.reset();
    }
}

void OnScreenKeyboard::CommitText(const std::string& committed) {
    if (!active) {
        return;
    }
    text += committed;
    composition.clear();
    compositionCursor = 0;
}

void OnScreenKeyboard::SetComposition(const std::string& composing, int cursor) {
    if (!active) {
        return;
    }
    composition = composing;
    const int length = static_cast<int>(composition.size());
    // Kept within 0 to the byte length: a cursor of 9 in a 3 byte composition becomes 3.
    compositionCursor = cursor < 0 ? 0 : (cursor > length ? length : cursor);
}

void OnScreenKeyboard::Backspace() {
    if (!active || !composition.empty() || text.empty()) {
        return;
    }
    std::size_t end = text.size() - 1;
    // Steps back to the lead byte. For "a" followed by E2 82 AC, end goes from 3 to 1 and "a"
    // remains.
    while (end > 0 && IsContinuationByte(text[end])) {
        --end;
    }
    text.erase(end);
}

void OnScreenKeyboard::Submit() {
    if (!active) {
        return;
    }
    if (multiline) {
        // The keyboard stays open, and CommitText also drops a composition in progress.
        CommitText("\n");
        return;
    }
    composition.clear();
    active = false;
    done = true;
}

void OnScreenKeyboard::Cancel() {
    if (!active) {
        return;
    }
    // The typed text is left as it stands. Since Submit sets done as well, wasCanceled is what
    // tells the two endings apart.
    composition.clear();
    active = false;
    done = true;
    wasCanceled = true;
}

}  // namespace orv::engine
