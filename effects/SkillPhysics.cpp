/*
 * Counts the enabled instances in one shared number, while isSimulation marks whether this
 * instance is included, so a disable followed by a destroy takes its share back only once.
 */
#include "effects/SkillPhysics.h"

#include "engine/physics/Physics.h"

namespace orv {

void SkillPhysics::OnEnable() {
    if (isSimulation) {
        return;
    }
    isSimulation = true;
    if (++active_count == 1) {
        engine::Physics::autoSimulation = true;
    }
}

void SkillPhysics::Uncount() {
    if (!isSimulation) {
        return;
    }
    isSimulation = false;
    if (--active_count <= 0) {
        engine::Physics::autoSimulation = false;
    }
}

void SkillPhysics::OnDisable() {
    Uncount();
}

void SkillPhysics::OnDestroy() {
    Uncount();
}

}  // namespace orv
