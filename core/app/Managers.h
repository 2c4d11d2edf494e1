#pragma once
// The managers of the first scene, reset and run by the application root in
// one fixed order. Each manager registers itself in its slot when it is
// created and leaves it when it goes away; a slot nobody filled is skipped.
// The orders themselves are written once, in ManagersOrders.cpp.

#include <array>

namespace orv {

class IManager {
public:
    virtual ~IManager() = default;
    virtual void Reset() = 0;
    virtual void Run() = 0;
};

enum class ManagerSlot {
    ResModule,
    Scheduler,
    Core,
    SDK,
    Notification,
    LuaHost,
    ShadowProjectors,
    SceneUtils,
    Audio,
    ShaderCache,
    Count,
};

class Managers {
public:
    static void Register(ManagerSlot slot, IManager* manager);
    // Clears the slot only if it still holds this manager.
    static void Unregister(ManagerSlot slot, IManager* manager);
    static IManager* Get(ManagerSlot slot);

    // The application's reset and run orders.
    static void ResetAll();
    static void RunAll();

private:
    static inline std::array<IManager*, static_cast<int>(ManagerSlot::Count)> _slots{};
};

}  // namespace orv
