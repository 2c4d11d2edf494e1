#include "core/app/Managers.h"
#include "core/waits/OrvCo.h"

namespace orv {

namespace {

void ResetSlot(ManagerSlot slot) {
    if (auto* manager = Managers::Get(slot)) {
        manager->Reset();
    }
}

void RunSlot(ManagerSlot slot) {
    if (auto* manager = Managers::Get(slot)) {
        manager->Run();
    }
}

}  // namespace

void Managers::ResetAll() {
    ResetSlot(ManagerSlot::ResModule);
    ResetSlot(ManagerSlot::Scheduler);  // stops every pending wait's routine
    OrvCo::Reset();                     // then forgets their names
    ResetSlot(ManagerSlot::Core);
    ResetSlot(ManagerSlot::SDK);
    ResetSlot(ManagerSlot::Notification);
    ResetSlot(ManagerSlot::LuaHost);  // tears down the looper and the Lua state
    ResetSlot(ManagerSlot::ShadowProjectors);
    ResetSlot(ManagerSlot::SceneUtils);
}

void Managers::RunAll() {
    RunSlot(ManagerSlot::ResModule);
    RunSlot(ManagerSlot::Scheduler);
    RunSlot(ManagerSlot::Core);
    RunSlot(ManagerSlot::SDK);
    RunSlot(ManagerSlot::Notification);
    RunSlot(ManagerSlot::LuaHost);
    RunSlot(ManagerSlot::Audio);        // loads the sound-effect object
    RunSlot(ManagerSlot::ShaderCache);  // initialises the shader cache
}

}  // namespace orv
