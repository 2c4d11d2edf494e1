#pragma once
// Where the native keyboard's events go: the text input bridge registers
// itself here when it is created. Until one is registered the SDK bridge
// drops the events. Main thread only.

#include <string>

namespace orv {

class IKeyboardEvents {
public:
    virtual ~IKeyboardEvents() = default;
    virtual void commitText(const std::string& text) = 0;
    virtual void ComposingTextEvent(const std::string& text) = 0;
    virtual void FinishComposingTextEvent() = 0;
    virtual void DeleteSurroundingText(int beforeLen, int afterLen) = 0;
    virtual void ComposingRegionEvent(int length) = 0;
    virtual void SetVisible(bool visible) = 0;
};

class KeyboardEvents {
public:
    static void Set(IKeyboardEvents* sink) { _sink = sink; }
    // Clears the registration only if it still names this sink.
    static void Clear(IKeyboardEvents* sink) {
        if (_sink == sink) {
            _sink = nullptr;
        }
    }
    static IKeyboardEvents* Get() { return _sink; }

private:
    static inline IKeyboardEvents* _sink = nullptr;
};

}  // namespace orv
