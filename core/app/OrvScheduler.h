#pragma once
// The host of the named waits' routines. Its reset stops all of them.

#include "core/app/Managers.h"
#include "engine/scene/Behaviour.h"

namespace orv {

class OrvScheduler : public engine::Behaviour, public IManager {
    ORV_TYPE(OrvScheduler, engine::Behaviour)
public:
    static inline OrvScheduler* Instance = nullptr;

    void Reset() override { StopAllRoutines(); }
    void Run() override {}

protected:
    void Awake() override {
        Instance = this;
        Managers::Register(ManagerSlot::Scheduler, this);
    }
    void OnDestroy() override {
        Managers::Unregister(ManagerSlot::Scheduler, this);
        if (Instance == this) {
            Instance = nullptr;
        }
    }
};

}  // namespace orv
