/*
 * Lets scripts reach the scheduler that hosts OrvCo's waits, mainly to cancel them together.
 * BindShell registers it with the other shell classes, and the instance is looked up at each read.
 */
#include "core/app/OrvScheduler.h"
#include "core/shell/ShellBindings.h"
#include "scripting/bind/EngineValues.h"

namespace orv {

void BindOrvScheduler(bind::Registry& registry) {
    registry.Class<OrvScheduler>("OrvScheduler", "The host of the named waits' routines.")
        .StaticReadOnly(
            "Instance", [] { return OrvScheduler::Instance; }, "The scheduler, or nil.")
        .Method("Reset", &OrvScheduler::Reset,
                "Stops every routine on it, and so every pending named wait.")
        .Method("Run", &OrvScheduler::Run, "Does nothing; the scheduler has no run step.");
}

}  // namespace orv
