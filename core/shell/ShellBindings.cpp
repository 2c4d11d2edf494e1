#include "core/shell/ShellBindings.h"

#include "scripting/bindings/ExtraBindings.h"

namespace orv {

namespace {

void BindShell(bind::Registry& registry) {
    BindOrvApp(registry);
    BindFPSCounter(registry);
    BindOrvCore(registry);
    BindOrvScheduler(registry);
}

// At start-up, so that every state of a program with the shell has its
// classes, whichever state comes first.
const bool kShellBindingsAdded = (ExtraBindings::Add(&BindShell), true);

}  // namespace

void AddShellBindings() {
    ExtraBindings::Add(&BindShell);
}

}  // namespace orv
