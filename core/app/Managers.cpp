/*
 * Holds one unowned pointer per slot in a static array indexed by the enum value; registering
 * again replaces the earlier manager.
 */
#include "core/app/Managers.h"

namespace orv {

void Managers::Register(ManagerSlot slot, IManager* manager) {
    _slots[static_cast<int>(slot)] = manager;
}

void Managers::Unregister(ManagerSlot slot, IManager* manager) {
    auto& entry = _slots[static_cast<int>(slot)];
    if (entry == manager) {
        entry = nullptr;
    }
}

IManager* Managers::Get(ManagerSlot slot) {
    return _slots[static_cast<int>(slot)];
}

}  // namespace orv
