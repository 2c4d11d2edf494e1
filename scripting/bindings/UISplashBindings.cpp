/*
 * Registers the splash window's type with scripts by name, without any members.
 */
#include "scripting/bindings/Bindings.h"
#include "ui/windows/UISplash.h"

namespace orv {

void BindUISplash(bind::Registry& registry) {
    registry.Class<UISplash>("UISplash", "The splash window shown at start.");
}

}  // namespace orv
