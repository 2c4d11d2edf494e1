/*
 * Picks the component that runs the loaders' routines, refusing an inactive or disabled module so
 * that callers can finish as failed.
 */
#include "core/log/OrvLog.h"
#include "res/ResModule.h"
#include "res/loader/BundleLocation.h"

namespace orv {

engine::Behaviour* LoaderRoutineHost(const std::string& tag) {
    ResModule* host = ResModule::Instance();
    if (!host || !host->IsActiveAndEnabled()) {
        OrvLog::Error(tag, "no active resource module to run the load");
        return nullptr;
    }
    return host;
}

}  // namespace orv
