/*
 * Registers UIKoInform, which comes in through UISplash.h, as a type without properties or methods
 * of its own.
 */
#include "scripting/bindings/Bindings.h"
#include "ui/windows/UISplash.h"

namespace orv {

void BindUIKoInform(bind::Registry& registry) {
    registry.Class<UIKoInform>(
        "UIKoInform",
        "The Korean information notice: its callback after 3 seconds, closed a frame later.");
}

}  // namespace orv
