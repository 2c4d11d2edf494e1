/*
 * Gathers keyboard input into one pending edit: characters to delete before the caret, text to
 * insert, and how much of its tail is still being composed. Native events call the event methods
 * directly, while Poll compares the desktop keyboard's text with the copy last taken in and
 * replays the difference through the same methods. Deletions use up the pending buffer first, and
 * only what it cannot cover is charged to the field through _leftMoveLen. Open starts an entry
 * from a clean state, and Reset has to follow each time the field has applied the edit, or it
 * would be applied again. A wrapper with its own _keyboard answers its state queries from that
 * instead.
 */
#include "platform/keyboard/KeyboardWrapper.h"

#include <algorithm>

#include "core/log/OrvLog.h"
#include "platform/OrvSDK.h"
#include "toolkit/Utf16Units.h"

namespace orv {

namespace {

constexpr const char* kTag = "KeyboardWrapper";

}  // namespace

const std::shared_ptr<KeyboardWrapper>& KeyboardWrapper::Instance() {
    static const std::shared_ptr<KeyboardWrapper> instance = [] {
        auto wrapper = std::make_shared<KeyboardWrapper>();
        wrapper->_buffSB.reserve(1024);
        return wrapper;
    }();
    // Registered at every use: a test or a restart may have cleared it.
    KeyboardEvents::Set(instance.get());
    return instance;
}

KeyboardWrapper::KeyboardWrapper(std::shared_ptr<engine::OnScreenKeyboard> keyboard)
    : _keyboard(std::move(keyboard)) {}

KeyboardWrapper::~KeyboardWrapper() {
    // Clear acts only for the registered sink, so destroying a wrapper made over an engine
    // keyboard leaves the shared one receiving events.
    KeyboardEvents::Clear(this);
}

const std::shared_ptr<KeyboardWrapper>& KeyboardWrapper::Open(const std::string& text,
                                                              int keyboardType, bool autocorrection,
                                                              bool multiline, bool secure,
                                                              bool alert,
                                                              const std::string& textPlaceholder) {
    (void)alert;
    (void)textPlaceholder;
    const auto& wrapper = Instance();
    wrapper->_leftMoveLen = 0;
    wrapper->_composingLen = 0;
    wrapper->_isComposingBeforeInput = false;
    wrapper->_secure = secure;
    if (wrapper->_keyboard) {
        wrapper->SetText(text);
    } else {
        // The field shows its text already; the buffer holds only what the
        // keyboard enters from now on (or the field would insert it twice).
        wrapper->_buffSB.clear();
    }
    wrapper->_typed.reset();
    if (!wrapper->_keyboard && wrapper->_desktop) {
        // The engine keyboard starts over the field's text, so that the
        // window's backspace has something to delete; only changes count.
        wrapper->_typed =
            engine::OnScreenKeyboard::Open(text, keyboardType, autocorrection, multiline, secure);
        wrapper->_typedText = text;
        wrapper->_typedComposition.clear();
        wrapper->_done = false;
        wrapper->SetActive(true);
        return wrapper;
    }
    if (OrvSDK* sdk = OrvSDK::Instance()) {
        sdk->ShowKeyboard(keyboardType, autocorrection, multiline, secure);
    }
    if (!wrapper->_keyboard) {
        wrapper->_done = false;
    }
    wrapper->SetActive(true);
    return wrapper;
}

std::string KeyboardWrapper::text() const {
    return _keyboard ? _keyboard->text : _buffSB;
}

void KeyboardWrapper::SetText(const std::string& text) {
    if (_keyboard) {
        _keyboard->text = text;
    } else {
        _buffSB = text;
    }
}

bool KeyboardWrapper::active() const {
    if (_keyboard) {
        return _keyboard->active;
    }
    return _typed ? _typed->active : _active;
}

void KeyboardWrapper::SetActive(bool active) {
    OrvLog::Warning(kTag, "set active:{0}", active ? "True" : "False");
    if (_keyboard) {
        _keyboard->active = active;
        return;
    }
    // Kept even when _typed exists, although active() then reads the flag from _typed.
    _active = active;
    if (_typed) {
        // The window starts and stops its text input by this flag.
        _typed->active = active;
        return;
    }
    if (OrvSDK* sdk = OrvSDK::Instance()) {
        if (active) {
            sdk->ShowKeyboard();
        } else {
            sdk->HideKeyboard();
        }
    }
}

bool KeyboardWrapper::done() const {
    if (_keyboard) {
        return _keyboard->done;
    }
    return _typed ? _typed->done : _done;
}

void KeyboardWrapper::SetDone(bool done) {
    if (!_keyboard) {
        _done = done;
        if (_typed) {
            // done() reads from _typed while there is one, so both copies have to agree.
            _typed->done = done;
        }
    }
}

bool KeyboardWrapper::wasCanceled() const {
    if (_keyboard) {
        return _keyboard->wasCanceled;
    }
    // Without either engine keyboard there is nothing that records a cancel, so the answer is
    // false.
    return _typed && _typed->wasCanceled;
}

// _composingLen survives on purpose: the composed characters now sit in the field and the next
// event must still replace them. After "ni" was applied and reset, composing "nih" finds an empty
// buffer, so _leftMoveLen becomes 2, the buffer "nih" and _composingLen 3.
void KeyboardWrapper::Reset() {
    _leftMoveLen = 0;
    _isComposingBeforeInput = _composingLen > 0;
    _buffSB.clear();
}

void KeyboardWrapper::FinishComposing() {
    if (_typed) {
        // What is being composed is entered as it stands.
        if (!_typed->composition.empty()) {
            // The pending edit is not touched here; the next Poll sees the changed text and
            // composition and carries them over.
            _typed->CommitText(_typed->composition);
        }
        return;
    }
    if (OrvSDK* sdk = OrvSDK::Instance()) {
        sdk->ForceFinishComposing();
    }
}

void KeyboardWrapper::SetDesktopInput(bool on) {
    _desktop = on;
    if (!on) {
        // Drops the open desktop entry, so queries fall back to the wrapper's own flags and Poll
        // does nothing.
        _typed.reset();
    }
}

void KeyboardWrapper::Poll() {
    if (!_typed) {
        return;
    }
    const std::string& text = _typed->text;
    if (text != _typedText) {
        // The tail shown as composing goes first, then what went after the
        // common start, then what came.
        if (!_typedComposition.empty()) {
            // DeleteSurroundingText takes composing characters first, so a tail left in place
            // would use up the count meant for the entered text.
            ComposingTextEvent({});
            // Emptied so that the comparison at the end of Poll adds the composition again, behind
            // the new text, if there still is one.
            _typedComposition.clear();
        }
        // Finds the first differing byte; everything after it is replaced, even where the ends
        // agree. Going from "abcd" to "axcd" deletes 3 and commits "xcd".
        const auto differ =
            std::mismatch(_typedText.begin(), _typedText.end(), text.begin(), text.end()).first;
        auto common = static_cast<std::size_t>(differ - _typedText.begin());
        auto inside = [](const std::string& s, std::size_t at) {
            return at < s.size() && (static_cast<unsigned char>(s[at]) & 0xC0) == 0x80;
        };
        // Steps back to the start of a character when the bytes part inside one. "é" (C3 A9) and
        // "è" (C3 A8) share their first byte, so common goes from 1 to 0 and the whole character
        // is replaced instead of half of it.
        while (common > 0 && (inside(_typedText, common) || inside(text, common))) {
            --common;
        }
        // The deletion is counted in UTF-16 units, whereas common is a byte offset.
        const int deleted = toolkit::Utf16Length(std::string_view(_typedText).substr(common));
        if (deleted > 0) {
            DeleteSurroundingText(deleted, 0);
        }
        if (common < text.size()) {
            commitText(text.substr(common));
        }
        _typedText = text;
    }
    // Comes after the text so that the composing characters are always the buffer's tail, which is
    // where removeComposingText looks for them. An emptied composition passes through here too and
    // just removes the old tail.
    if (_typed->composition != _typedComposition) {
        _typedComposition = _typed->composition;
        ComposingTextEvent(_typedComposition);
    }
}

// Works in units but cuts in bytes: "a" followed by an emoji is 3 units in 5 bytes, and dropping 2
// units leaves the single byte of "a". Asking for more than the buffer holds empties it, and the
// caller learns the shortfall from the return value.
int KeyboardWrapper::DropFromBuffer(int units) {
    const int length = toolkit::Utf16Length(_buffSB);
    const int n = std::clamp(units, 0, length);
    _buffSB.resize(toolkit::ByteOffsetAtUnits(_buffSB, length - n));
    return n;
}

void KeyboardWrapper::removeComposingText(int len) {
    len = std::max(0, len);
    const int n = DropFromBuffer(len);
    // With "hi" in the buffer and a length of 5, two units go from the buffer and the other 3 are
    // added to _leftMoveLen.
    if (len > n) {
        // Those characters are in the field already.
        _leftMoveLen += len - n;
    }
    _composingLen = std::max(0, _composingLen - len);
    OrvLog::Warning(kTag, "_removeComposingText len:{0}", len);
    OrvLog::Warning(kTag, "_removeComposingText removeLen:{0}", n);
    OrvLog::Warning(kTag, "_removeComposingText _composingLen:{0}", _composingLen);
}

void KeyboardWrapper::commitText(const std::string& text) {
    // Committed text replaces what was being composed. This also brings _composingLen to 0, so the
    // new text counts as final.
    removeComposingText(_composingLen);
    _buffSB += text;
    OrvLog::Warning(kTag, "commitText in host:{0}", _secure ? std::string("<hidden>") : text);
}

// Each event carries the whole composition, not just its newest part, so the previous one is
// removed before the new one is added.
void KeyboardWrapper::ComposingTextEvent(const std::string& text) {
    removeComposingText(_composingLen);
    _buffSB += text;
    _composingLen = toolkit::Utf16Length(text);
}

void KeyboardWrapper::FinishComposingTextEvent() {
    // The characters stay in the buffer or field; they merely stop being replaceable by the next
    // event.
    _composingLen = 0;
}

void KeyboardWrapper::DeleteSurroundingText(int beforeLen, int afterLen) {
    (void)afterLen;
    beforeLen = std::max(0, beforeLen);
    // Composing characters lie nearest the caret and go first, which keeps _composingLen in step.
    // With "abxy" where "xy" is composing, deleting 3 removes "xy", then "b", and leaves "a" with
    // nothing charged to the field.
    const int m = std::min(_composingLen, beforeLen);
    if (m > 0) {
        removeComposingText(m);
    }
    beforeLen -= m;
    if (beforeLen > 0) {
        _leftMoveLen += beforeLen - DropFromBuffer(beforeLen);
    }
}

void KeyboardWrapper::ComposingRegionEvent(int length) {
    // Marks text entered earlier as composing without changing it; the next composing or commit
    // event replaces that many units, reaching into the field if the buffer is shorter.
    _composingLen = std::max(0, length);
}

void KeyboardWrapper::SetVisible(bool visible) {
    OrvLog::Warning(kTag, "set visible:{0} mKeyboard:{1}", visible ? "1" : "0",
                    _keyboard ? "0" : "1");
    _visible = visible;
    // Written directly and not through SetActive, which would answer the report with another show
    // or hide call to the SDK.
    _active = visible;
    if (!_keyboard) {
        // Hiding the keyboard finishes the entry.
        _done = !visible;
    }
}

}  // namespace orv
