#pragma once
// The root of a UI hierarchy: it scales its widgets to the screen.

#include "engine/scene/Behaviour.h"

namespace orv::toolkit {

class Root : public engine::Behaviour {
    ORV_TYPE(Root, engine::Behaviour)
public:
    // When on, the root keeps its scale when the screen is resized.
    bool ignoreScalingOnResize = true;
};

}  // namespace orv::toolkit
