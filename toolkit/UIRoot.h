#pragma once
// The root of a UI hierarchy: it scales its object so that its height in
// UI pixels fills a camera of orthographic size 1 (scale 2 / activeHeight).
// Flexible: one UI pixel is one screen pixel. Constrained: the UI is
// manualHeight pixels high whatever the screen (manualWidth wide when
// fitWidth and the screen is narrower). Main thread only.

#include <vector>

#include "engine/scene/Behaviour.h"

namespace orv::toolkit {

enum class Scaling { Flexible = 0, Constrained = 2 };

class UIRoot : public engine::Behaviour {
    ORV_TYPE(UIRoot, engine::Behaviour)
public:
    Scaling scalingStyle = Scaling::Flexible;
    int manualWidth = 1280;
    int manualHeight = 720;
    bool fitWidth = false;
    // When on, the root keeps the scale it first took when the screen is
    // resized.
    bool ignoreScalingOnResize = true;

    // The UI's height in UI pixels.
    int activeHeight() const;
    // UI pixels per screen pixel.
    float pixelSizeAdjustment() const;
    // Applies the scale (the panel system's pass calls this first).
    void UpdateScale();

    static const std::vector<UIRoot*>& list();

protected:
    void Awake() override { UpdateScale(); }
    void OnEnable() override;
    void OnDisable() override;

private:
    bool _scaled = false;
};

}  // namespace orv::toolkit
