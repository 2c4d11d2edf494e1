// The text input bridge as scripts see it: the shared soft-keyboard wrapper
// and the chat field.

#include <memory>
#include <string>

#include "platform/keyboard/ChatInput.h"
#include "platform/keyboard/KeyboardWrapper.h"
#include "scripting/bind/ObjectStack.h"
#include "scripting/bind/SharedStack.h"
#include "scripting/bindings/Bindings.h"

namespace orv::bind {
// Specialized before the binding function uses Shared, because the template must be seen before
// its first use.
template <>
struct SharedClass<KeyboardWrapper> {
    // The one name under which scripts know the type.
    static constexpr const char* Name = "KeyboardWrapper";
};
}  // namespace orv::bind

namespace orv {

// Registers the wrapper so that the input field in a script and the native event entries act on
// the same object. The getters and setters are lambdas because the C++ methods come under
// different names, such as text with SetText. Properties without a setter, such as leftMoveLen and
// composingLen, can be read by scripts but not assigned.
void BindKeyboardWrapper(bind::Registry& registry) {
    using K = KeyboardWrapper;
    using S = const std::string&;
    using P = std::shared_ptr<K>;
    // Registered as a shared class, so a script's handle is a shared_ptr that helps keep the
    // wrapper alive. Instance and each Open convert their result to P explicitly, which makes
    // every lambda return its own pointer by value.
    registry.Shared<K>("The soft keyboard's edit script between two frames (UTF-16 lengths).")
        .StaticReadOnly(
            "Instance", [] { return P(K::Instance()); }, "The shared wrapper.")
        .Static(
            "Open", [](S text) { return P(K::Open(text)); }, "Starts an entry over a text.")
        .Static(
            "Open", [](S text, int type) { return P(K::Open(text, type)); },
            "Starts an entry with a keyboard type.")
        .Static(
            "Open",
            [](S text, int type, bool autocorrection) {
                // Default arguments are not part of a function's type, so each argument count gets
                // its own lambda. A shorter call leaves the remaining values to the defaults of
                // K::Open and does not repeat them here.
                return P(K::Open(text, type, autocorrection));
            },
            "Starts an entry with a type and autocorrection.")
        .Static(
            "Open",
            [](S text, int type, bool autocorrection, bool multiline) {
                // Flags are positional, so a script that wants multiline has to give the type and
                // autocorrection before it.
                return P(K::Open(text, type, autocorrection, multiline));
            },
            "Starts an entry with a type, autocorrection and multiline.")
        .Static(
            "Open",
            [](S text, int type, bool autocorrection, bool multiline, bool secure) {
                // The flags are passed in the order in which they were received. They are all
                // bool, so swapping two of them would still compile and silently change the entry.
                return P(K::Open(text, type, autocorrection, multiline, secure));
            },
            "Starts an entry with a type, autocorrection, multiline and secure flags.")
        .Static(
            "Open",
            [](S text, int type, bool autocorrection, bool multiline, bool secure, bool alert) {
                // The alert flag is still accepted and passed on, so scripts that give six
                // arguments find a matching entry.
                return P(K::Open(text, type, autocorrection, multiline, secure, alert));
            },
            "The same; alert is not used.")
        .Static(
            "Open",
            [](S text, int type, bool autocorrection, bool multiline, bool secure, bool alert,
               S placeholder) {
                // The longest form, with all seven arguments. The placeholder comes last, so it
                // can be given only together with all the flags before it.
                return P(
                    K::Open(text, type, autocorrection, multiline, secure, alert, placeholder));
            },
            "The same; alert and the placeholder are not used.")
        .Property(
            "text", [](const K& k) { return k.text(); }, [](K& k, S text) { k.SetText(text); },
            "The text to insert since the last reset (or the engine keyboard's text).")
        .ReadOnly(
            "leftMoveLen", [](const K& k) { return k.leftMoveLen(); },
            "UTF-16 units the field deletes before the caret.")
        .ReadOnly(
            "composingLen", [](const K& k) { return k.composingLen(); },
            "UTF-16 units of the composing tail.")
        .ReadOnly(
            "isComposing", [](const K& k) { return k.isComposing(); },
            "Whether a tail is being composed.")
        .ReadOnly(
            "isComposingBeforeInput", [](const K& k) { return k.isComposingBeforeInput(); },
            "Whether a composing tail was shown at the last reset.")
        .Property(
            "active", [](const K& k) { return k.active(); },
            [](K& k, bool active) { k.SetActive(active); }, "Shows or hides the keyboard.")
        .Property(
            "done", [](const K& k) { return k.done(); }, [](K& k, bool done) { k.SetDone(done); },
            "Whether the entry has ended.")
        .ReadOnly(
            "wasCanceled", [](const K& k) { return k.wasCanceled(); },
            "Whether the entry ended without keeping its change.")
        .ReadOnly(
            "visible", [](const K& k) { return k.visible(); },
            "Whether the native side reports the keyboard shown.")
        .Property(
            "desktopInput", [](const K& k) { return k.desktopInput(); },
            [](K& k, bool on) { k.SetDesktopInput(on); },
            "Entries are typed through the game window into the engine keyboard.")
        .Method(
            "Reset", [](K& k) { k.Reset(); }, "Empties the edit script (the field applied it).")
        .Method(
            "commitText", [](K& k, S text) { k.commitText(text); },
            "Native: text committed in place of the composing tail.")
        .Method(
            "ComposingTextEvent", [](K& k, S text) { k.ComposingTextEvent(text); },
            "Native: a new composing tail.")
        .Method(
            "FinishComposingTextEvent", [](K& k) { k.FinishComposingTextEvent(); },
            "Native: the tail stays as entered.")
        .Method(
            "DeleteSurroundingText",
            [](K& k, int before, int after) { k.DeleteSurroundingText(before, after); },
            "Native: deletes UTF-16 units before the caret (after is not used).")
        .Method(
            "ComposingRegionEvent", [](K& k, int length) { k.ComposingRegionEvent(length); },
            "Native: the composing tail's length.");
}

// Registered apart from the keyboard wrapper, because the field is a separate type with its own
// lifetime.
void BindChatInput(bind::Registry& registry) {
    // Uses Class and not Shared, unlike the wrapper above, so the two go through different stack
    // conversions. Deselect is the only entry registered here, and it is bound directly because it
    // needs no conversion of arguments.
    registry.Class<ChatInput>("ChatInput", "A text field that keeps its focus until Deselect.")
        .Method("Deselect", &ChatInput::Deselect, "Ends the field's selection.");
}

}  // namespace orv
