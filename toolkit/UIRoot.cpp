/*
 * Turns the scaling style and the screen size into a uniform scale on the root's transform, and
 * keeps a shared list of the enabled roots as plain pointers, in the order they were enabled.
 */
#include "toolkit/UIRoot.h"

#include <algorithm>

#include "engine/Screen.h"
#include "engine/scene/Transform.h"
#include "toolkit/PanelSystem.h"

namespace orv::toolkit {
namespace {
std::vector<UIRoot*>& Roots() {
    static std::vector<UIRoot*> roots;
    return roots;
}
}  // namespace

int UIRoot::activeHeight() const {
    const int screenHeight = std::max(1, engine::Screen::height);
    const int screenWidth = std::max(1, engine::Screen::width);
    if (scalingStyle == Scaling::Flexible) {
        return screenHeight;
    }
    // The floor of 2 keeps later divisions off zero. With fitWidth, a 1280 x 720 UI on a 1024 x
    // 768 screen compares 1.33 with 1.78, so the height becomes 1280 / 1.33 = 960 and the full
    // 1280 still fits across.
    const int height = std::max(2, manualHeight);
    if (fitWidth && manualWidth > 0) {
        const float screenAspect = static_cast<float>(screenWidth) / screenHeight;
        const float aspect = static_cast<float>(manualWidth) / height;
        if (screenAspect < aspect) {
            return std::max(2, static_cast<int>(manualWidth / screenAspect + 0.5f));
        }
    }
    return height;
}

float UIRoot::pixelSizeAdjustment() const {
    return static_cast<float>(activeHeight()) / std::max(1, engine::Screen::height);
}

void UIRoot::UpdateScale() {
    // With ignoreScalingOnResize only the first call has an effect.
    if (_scaled && ignoreScalingOnResize) {
        return;
    }
    const float scale = 2.0f / activeHeight();
    GetTransform()->SetLocalScale({scale, scale, scale});
    _scaled = true;
}

const std::vector<UIRoot*>& UIRoot::list() {
    return Roots();
}

void UIRoot::OnEnable() {
    Roots().push_back(this);
    PanelSystem::Install();
}

void UIRoot::OnDisable() {
    std::erase(Roots(), this);
}

}  // namespace orv::toolkit
