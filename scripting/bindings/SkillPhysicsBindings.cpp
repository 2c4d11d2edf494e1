/*
 * Shows scripts, read-only, whether one SkillPhysics is counted and how many are in total;
 * enabling or disabling the component is what changes either.
 */
#include "effects/SkillPhysics.h"
#include "scripting/bindings/Bindings.h"

namespace orv {

void BindSkillPhysics(bind::Registry& registry) {
    registry
        .Class<SkillPhysics>("SkillPhysics",
                             "Keeps the automatic physics simulation on while it is enabled.")
        .ReadOnly("isSimulation", &SkillPhysics::IsSimulation, "Whether it is counted.")
        .StaticReadOnly("active_count", &SkillPhysics::ActiveCount, "How many are counted.");
}

}  // namespace orv
