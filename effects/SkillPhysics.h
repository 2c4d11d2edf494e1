#pragma once
// Keeps the engine's automatic physics simulation on while any
// physics-driven effect lives: the first enabled instance switches it on,
// the last one disabled or destroyed switches it off. The count is shared
// by all instances (main thread only).

#include "engine/scene/Behaviour.h"

namespace orv {

class SkillPhysics : public engine::Behaviour {
    ORV_TYPE(SkillPhysics, engine::Behaviour)
public:
    SkillPhysics() = default;
    // A copy is not counted until it is enabled itself.
    SkillPhysics(const SkillPhysics& other) : Behaviour(other) {}

    static int ActiveCount() { return active_count; }
    bool IsSimulation() const { return isSimulation; }

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void Uncount();

    static inline int active_count = 0;
    bool isSimulation = false;
};

}  // namespace orv
