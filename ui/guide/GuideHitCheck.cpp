/*
 * Installs a per-pixel test as the widget's hitCheck, choosing between two tests by application
 * version when enabled. Both turn the world point into a pixel through PixelOf and compare one
 * colour channel with threshold. A test that lacks its widget or texture accepts the point, so the
 * rectangle test in UIWidget::HitTest decides alone.
 */
#include "ui/guide/GuideHitCheck.h"

#include <cmath>

#include "engine/Application.h"
#include "engine/assets/Texture2D.h"
#include "engine/scene/SceneObject.h"
#include "platform/OrvUtils.h"
#include "toolkit/UITexture.h"

namespace orv::ui {

namespace {

// The widget's pixel under a world point (x from its left, y from its
// bottom, offsetY added), with the readable texture it shows.
struct WidgetPixel {
    const engine::Texture2D* texture = nullptr;
    int x = 0;
    int y = 0;
};

// Takes the local origin as the widget's centre and one local unit as one texel. On a 200 by 100
// widget, local (-30.7, 10.2) truncates to (-30, 10) and gives pixel (70, 60) before offsetY.
WidgetPixel PixelOf(const toolkit::UIWidget& widget, const engine::Vector3& worldPoint,
                    int offsetY) {
    const engine::Vector3 local = widget.GetTransform()->InverseTransformPoint(worldPoint);
    return {dynamic_cast<const engine::Texture2D*>(widget.mainTexture()),
            static_cast<int>(std::trunc(local.x)) + widget.width() / 2,
            offsetY + static_cast<int>(std::trunc(local.y)) + widget.height() / 2};
}

}  // namespace

void GuideHitCheck::OnEnable() {
    auto* widget = GetSceneObject()->GetComponent<toolkit::UIWidget>();
    if (!widget) {
        return;
    }
    if (OrvUtils::CompVersion(engine::Application::version, "0.2.555") > 0) {
        widget->hitCheck = [this](const engine::Vector3& p) { return ClipTextureHit(p); };
    } else {
        widget->hitCheck = [this](const engine::Vector3& p) { return OwnTextureHit(p); };
    }
}

void GuideHitCheck::OnDisable() {
    if (auto* widget = GetSceneObject()->GetComponent<toolkit::UIWidget>()) {
        // Replaces the lambda that captured this, so the widget no longer calls into the
        // component; the new one accepts every point.
        widget->hitCheck = [](const engine::Vector3&) { return true; };
    }
}

bool GuideHitCheck::OwnTextureHit(const engine::Vector3& worldPoint) const {
    const auto* widget = GetSceneObject()->GetComponent<toolkit::UIWidget>();
    if (!widget) {
        return true;
    }
    const WidgetPixel p = PixelOf(*widget, worldPoint, offsetY);
    if (!p.texture) {
        return true;
    }
    // With a threshold of 0.01, an alpha byte of 2 (0.0078) misses and 3 (0.0118) hits.
    return p.texture->GetPixel32(p.x, p.y).a / 255.0f >= threshold;
}

bool GuideHitCheck::ClipTextureHit(const engine::Vector3& worldPoint) const {
    const engine::Transform* clip = clipTrans.Get();
    const auto* widget =
        clip ? clip->GetSceneObject()->GetComponent<toolkit::UITexture>() : nullptr;
    if (!widget) {
        return true;
    }
    const WidgetPixel p = PixelOf(*widget, worldPoint, offsetY);
    // A point left of the clip widget is a hit, as is one below it, which falls through to the
    // last return: outside the clip this widget takes the touch.
    if (p.x < 0) {
        return true;
    }
    if (p.y >= 0 && p.x <= widget->width() && p.y <= widget->height() && p.texture) {
        return p.texture->GetPixel32(p.x, p.y).r / 255.0f >= threshold;
    }
    return true;
}

}  // namespace orv::ui
