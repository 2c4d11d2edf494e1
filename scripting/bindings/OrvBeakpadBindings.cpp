/*
 * Gives scripts one static function, which forwards to OrvBeakpad::TestCrash; callers must not
 * count on it returning.
 */
#include "core/crash/OrvBeakpad.h"
#include "scripting/bindings/Bindings.h"

namespace orv {

void BindOrvBeakpad(bind::Registry& registry) {
    registry.StaticClass("OrvBeakpad", "The native crash handler.")
        .Static(
            "TestCrash", [] { OrvBeakpad::TestCrash(); },
            "Crashes the process on purpose, to test the handler.");
}

}  // namespace orv
