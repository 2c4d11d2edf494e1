#pragma once
// The box of every widget under a transform, in the local space of another.

#include "engine/math/Bounds.h"

namespace orv::engine {
class Transform;
}

namespace orv::toolkit {

// The widgets of content's object and below (inactive ones too when
// considerInactive), their corners in relativeTo's local space; an empty box
// at the origin when there are none.
engine::Bounds CalculateRelativeWidgetBounds(const engine::Transform* relativeTo,
                                             const engine::Transform* content,
                                             bool considerInactive = false);

}  // namespace orv::toolkit
