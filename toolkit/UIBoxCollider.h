#pragma once
// A ray-test target without a widget: a rectangle (centre and size in local
// units, on the object's local z = 0 plane) that the input camera hits.

#include <vector>

#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/scene/Behaviour.h"

namespace orv::toolkit {

class UIBoxCollider : public engine::Behaviour {
    ORV_TYPE(UIBoxCollider, engine::Behaviour)
public:
    engine::Vector2 center;
    engine::Vector2 size{100, 100};

    bool Contains(const engine::Vector3& worldPoint) const;
    static const std::vector<UIBoxCollider*>& list();

protected:
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace orv::toolkit
