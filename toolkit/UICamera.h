#pragma once
// The input camera: on an object with a Camera, it turns touches into the
// toolkit's events. Each frame the first enabled input camera (once per
// frame) moves every touch through press, drag and release: a touch that
// begins on a hit target presses it, moving past the drag threshold starts
// a drag (to the nearest receiver that takes drags), and ending on the same
// target clicks it. It also reports screen-size changes through
// onScreenResize (the shell passes them to the Lua host).
//
// The ray test goes from the camera through the screen point against the
// widgets that are ray-test targets and the toolkit's box colliders on the
// camera's event layers; the frontmost one wins: higher panel sorting order,
// then panel depth, then widget depth. Points outside a panel's clip region
// miss its widgets. Main thread only.

#include <vector>

#include "engine/Event.h"
#include "engine/math/Ray.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/scene/Behaviour.h"

namespace orv::engine {
class Camera;
class SceneObject;
}  // namespace orv::engine

namespace orv::toolkit {

class UIWidget;

struct UIHit {
    engine::SceneObject* object = nullptr;
    // The widget hit (null for a collider without one).
    UIWidget* widget = nullptr;
    engine::Vector3 point;
};

class UICamera : public engine::Behaviour {
    ORV_TYPE(UICamera, engine::Behaviour)
public:
    // Layers whose widgets take events (bit n: layer n), within the
    // camera's culling mask.
    int eventReceiverMask = -1;
    // Pixels a touch moves before it drags.
    float touchDragThreshold = 10.0f;

    engine::Camera* cachedCamera() const;

    static const std::vector<UICamera*>& list();
    // The input camera whose camera draws that layer, or null.
    static UICamera* FindCameraForLayer(int layer);

    // The frontmost hit at a screen point over every input camera.
    static bool Raycast(const engine::Vector2& screenPosition, UIHit& hit);
    static bool IsOverUI(const engine::Vector2& screenPosition);
    // Whether any current touch is over a hit target.
    static bool isOverUI();
    // The position of the touch being handled (or the last one).
    static engine::Vector2 currentTouchPosition();
    static engine::SceneObject* selectedObject();

    // Raised with the change of width and height when the screen size changes.
    static Event<void(int, int)>& onScreenResize();

    // Where a ray meets the plane of a transform (its local z = 0); false
    // when the ray runs along it or away from it.
    static bool IntersectPlane(const engine::Ray& ray, const engine::Transform& plane,
                               engine::Vector3& point);

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
};

}  // namespace orv::toolkit
