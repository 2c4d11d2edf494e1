#pragma once
// The frame-rate display: counts frames and shows the rate on its label,
// coloured red below 20, yellow below 25 and green otherwise.

#include "engine/scene/Behaviour.h"
#include "toolkit/UILabel.h"

namespace orv {

class FPSCounter : public engine::Behaviour {
    ORV_TYPE(FPSCounter, engine::Behaviour)
public:
    engine::Ref<toolkit::UILabel> FPSLabel;

    float GetFps() const { return _fps; }

protected:
    void Update() override;

private:
    float _lastShowTime = 0.0f;
    float _showInterval = 0.3f;
    int _frameCount = 0;
    float _fps = 0.0f;
};

}  // namespace orv
