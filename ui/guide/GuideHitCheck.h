#pragma once
// A per-pixel hit test for a widget: touches land only where the shown mask
// is dark enough, so a touch on a tutorial hole passes through to whatever
// lies beneath. Packages newer than 0.2.555 test the red channel of a
// separate clip widget's texture; older ones the widget's own alpha.

#include "engine/math/Vector3.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Transform.h"

namespace orv::ui {

class GuideHitCheck : public engine::Behaviour {
    ORV_TYPE(GuideHitCheck, engine::Behaviour)
public:
    float threshold = 0.01f;
    int offsetY = 0;
    // Not used by the checks.
    int textureHeight = 128;
    // The transform of the texture widget the clip test reads.
    engine::Ref<engine::Transform> clipTrans;

    // The two tests, for a world point.
    bool OwnTextureHit(const engine::Vector3& worldPoint) const;
    bool ClipTextureHit(const engine::Vector3& worldPoint) const;

protected:
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace orv::ui
