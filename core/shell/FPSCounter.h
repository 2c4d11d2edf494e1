#pragma once
// The frame-rate display: counts frames and shows the rate on its label,
// coloured red below 20, yellow below 25 and green otherwise. A label under a
// UIPanel is kept in the top left corner of the screen that panel shows, so
// the display stays in view whatever the screen's shape.

#include "engine/scene/Behaviour.h"
#include "toolkit/UILabel.h"

namespace orv {

class FPSCounter : public engine::Behaviour {
    ORV_TYPE(FPSCounter, engine::Behaviour)
public:
    engine::Ref<toolkit::UILabel> FPSLabel;

    float GetFps() const { return _fps; }

protected:
    // Each showing measures afresh: the frames it was hidden are not counted.
    void OnEnable() override;
    void Update() override;

private:
    static void KeepInCorner(toolkit::UILabel& label);

    float _lastShowTime = 0.0f;
    float _showInterval = 0.3f;
    int _frameCount = 0;
    float _fps = 0.0f;
};

}  // namespace orv
