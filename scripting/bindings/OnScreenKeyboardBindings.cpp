// The engine's on-screen keyboard as text fields in scripts use it.

#include "engine/window/OnScreenKeyboard.h"
#include "scripting/bind/SharedStack.h"
#include "scripting/bindings/Bindings.h"

namespace orv::bind {
// Supplies the class name for registry.Shared below, which is given only a description. A
// specialisation has to be declared before the first use that needs it, so this stays above
// BindOnScreenKeyboard.
template <>
struct SharedClass<engine::OnScreenKeyboard> {
    static constexpr const char* Name = "OnScreenKeyboard";
};
}  // namespace orv::bind

namespace orv {

void BindOnScreenKeyboard(bind::Registry& registry) {
    using K = engine::OnScreenKeyboard;
    using S = const std::string&;
    // Open has three forms, with one, two or five arguments; there is none with three or four, so
    // a script that sets one flag passes them all. Scripts can write text, active and done, while
    // composition and wasCanceled can only be read.
    registry.Shared<K>("The on-screen keyboard a text field opened.")
        .Static(
            "Open", [](S text) { return K::Open(text); }, "Opens the keyboard over a text.")
        .Static(
            "Open", [](S text, int type) { return K::Open(text, type); },
            "Opens it with a keyboard type.")
        .Static(
            "Open",
            [](S text, int type, bool autocorrection, bool multiline, bool secure) {
                // The three flags share a type, so swapping them would still compile: keep the
                // order autocorrection, multiline, secure.
                return K::Open(text, type, autocorrection, multiline, secure);
            },
            "Opens it with a type, autocorrection, multiline and secure flags.")
        .StaticReadOnly("visible", &K::visible, "Whether a keyboard is open.")
        .Property("text", &K::text, "The entered text.")
        .ReadOnly(
            "composition", [](const K& k) { return k.composition; },
            "The input method's text still being composed.")
        .Property("active", &K::active, "Whether it takes input.")
        .Property("done", &K::done, "Whether the entry has ended.")
        .ReadOnly(
            "wasCanceled", [](const K& k) { return k.wasCanceled; },
            "Whether the entry ended without keeping its change.");
}

}  // namespace orv
