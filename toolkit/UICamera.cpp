/*
 * Turns touches into receiver calls and finds what lies under a screen point. The first input
 * camera to run Update in a frame works for all of them, so touches, selection and screen size sit
 * in one shared state and not in a camera. A touch has an entry by finger id until it ends or is
 * canceled. Update casts a ray when the touch begins, to choose the pressed object, and again at a
 * release that may be a click; the events in between go to the objects stored in the entry.
 */
#include "toolkit/UICamera.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>

#include "engine/Input.h"
#include "engine/Screen.h"
#include "engine/Time.h"
#include "engine/render/Camera.h"
#include "engine/scene/Player.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "toolkit/UIBoxCollider.h"
#include "toolkit/UIEventReceiver.h"
#include "toolkit/UIPanel.h"
#include "toolkit/UIWidget.h"

namespace orv::toolkit {
namespace {

// What is remembered of one finger. `pressed` stays the object hit at the beginning, even when the
// finger leaves it, and is empty for a touch that began off the UI. `dragTarget` can be a parent
// of it, or empty when nothing takes drags.
struct TouchState {
    engine::Ref<engine::SceneObject> pressed;
    engine::Ref<engine::SceneObject> dragTarget;
    engine::Vector2 start;
    bool dragging = false;
};

struct InputState {
    std::vector<UICamera*> cameras;
    std::map<int, TouchState> touches;
    engine::Ref<engine::SceneObject> selected;
    engine::Vector2 touchPosition;
    // The player and frame whose touches were handled (several input
    // cameras, one pass).
    long long processedPlayer = 0;
    // No frame handled yet.
    int processedFrame = -1;
    // Negative until the first input camera is enabled, so that first reading becomes the starting
    // size and raises no resize event.
    int screenWidth = -1;
    int screenHeight = -1;
    Event<void(int, int)> onScreenResize;
};

InputState& State() {
    static InputState state;
    return state;
}

using Rank = std::tuple<int, int, int>;

// Calls every enabled receiver on this one object; parents are not asked. Null is allowed, so
// callers can pass a target that is missing or gone. The enabled check comes right before each
// call, so a receiver that an earlier one disabled is passed over.
template <class F>
void Notify(engine::SceneObject* object, F&& call) {
    if (!object || !object->ActiveInHierarchy()) {
        return;
    }
    for (UIEventReceiver* receiver : object->GetComponents<UIEventReceiver>()) {
        if (receiver->IsActiveAndEnabled()) {
            call(*receiver);
        }
    }
}

// The walk begins with the object itself, so a receiver there wins over one on a parent. Null in
// gives null out.
engine::SceneObject* FindDragTarget(engine::SceneObject* object) {
    for (engine::Transform* t = object ? object->GetTransform() : nullptr; t; t = t->Parent()) {
        for (UIEventReceiver* receiver : t->GetSceneObject()->GetComponents<UIEventReceiver>()) {
            if (receiver->IsActiveAndEnabled() && receiver->TakesDrag()) {
                return t->GetSceneObject();
            }
        }
    }
    return nullptr;
}

// Mask 5 has bits 0 and 2 set, so layer 2 is in it and layer 1 is not.
bool LayerIn(int mask, int layer) {
    return (mask >> layer) & 1;
}

}  // namespace

engine::Camera* UICamera::cachedCamera() const {
    return GetSceneObject()->GetComponent<engine::Camera>();
}

const std::vector<UICamera*>& UICamera::list() {
    return State().cameras;
}

// Goes by the culling mask alone, without eventReceiverMask. When several cameras draw the layer,
// the one enabled first is returned.
UICamera* UICamera::FindCameraForLayer(int layer) {
    for (UICamera* camera : State().cameras) {
        engine::Camera* cam = camera->cachedCamera();
        if (cam && LayerIn(cam->cullingMask, layer)) {
            return camera;
        }
    }
    return nullptr;
}

bool UICamera::IntersectPlane(const engine::Ray& ray, const engine::Transform& plane,
                              engine::Vector3& point) {
    const engine::Vector3 normal = plane.Forward();
    const float along = engine::Vector3::Dot(ray.direction, normal);
    // A ray almost parallel to the plane would divide by nearly zero below.
    if (std::abs(along) < 1e-6f) {
        return false;
    }
    // The sign of the normal cancels out, so both faces of the plane can be hit. A ray from z =
    // -10 along +z meets the plane z = 0 at distance 10; a negative distance lies behind the
    // origin.
    const float distance = engine::Vector3::Dot(plane.Position() - ray.origin, normal) / along;
    if (distance < 0) {
        return false;
    }
    point = ray.GetPoint(distance);
    return true;
}

// Every widget and collider under the point is offered to `consider`, which keeps the highest
// rank. Ranks compare from left to right: {1, 0, 0} beats {0, 9, 9}, since depth counts only
// between equal sorting orders. `hit` is left untouched when nothing is found.
bool UICamera::Raycast(const engine::Vector2& screenPosition, UIHit& hit) {
    bool found = false;
    Rank best{};
    auto consider = [&](const Rank& rank, engine::SceneObject* object, UIWidget* widget,
                        const engine::Vector3& point) {
        // The comparison is strict, so of equal ranks the first one offered stays. Within one
        // camera that puts a widget before a collider.
        if (!found || rank > best) {
            found = true;
            best = rank;
            hit = {object, widget, point};
        }
    };
    for (UICamera* input : State().cameras) {
        engine::Camera* camera = input->cachedCamera();
        if (!camera || !camera->pixelRect().Contains(screenPosition)) {
            continue;
        }
        // A layer must be both drawn by the camera and open to events.
        const int mask = camera->cullingMask & input->eventReceiverMask;
        const engine::Ray ray = camera->ScreenPointToRay({screenPosition.x, screenPosition.y, 0});
        for (const UIPanel* panel : UIPanel::list()) {
            if (!LayerIn(mask, panel->GetSceneObject()->Layer())) {
                continue;
            }
            for (UIWidget* widget : panel->widgets()) {
                // Either the flag or a custom hit check makes a widget a target.
                if (!widget->raycastTarget && !widget->hitCheck) {
                    continue;
                }
                engine::Vector3 point;
                // The order matters: `point` has a value only once the plane was met, and both
                // later tests read it.
                if (IntersectPlane(ray, *widget->GetTransform(), point) && widget->HitTest(point) &&
                    panel->IsVisible(point)) {
                    consider({panel->sortingOrder, panel->depth(), widget->depth()},
                             widget->GetSceneObject(), widget, point);
                }
            }
        }
        for (const UIBoxCollider* collider : UIBoxCollider::list()) {
            engine::SceneObject* object = collider->GetSceneObject();
            engine::Vector3 point;
            if (!LayerIn(mask, object->Layer()) ||
                !IntersectPlane(ray, *collider->GetTransform(), point) ||
                !collider->Contains(point)) {
                continue;
            }
            // A collider outside any panel is not clipped, and ranks with sorting order 0 and
            // panel depth 0.
            const UIPanel* panel = UIPanel::Find(collider->GetTransform());
            if (panel && !panel->IsVisible(point)) {
                continue;
            }
            UIWidget* widget = object->GetComponent<UIWidget>();
            consider({panel ? panel->sortingOrder : 0, panel ? panel->depth() : 0,
                      widget ? widget->depth() : 0},
                     object, widget, point);
        }
    }
    return found;
}

bool UICamera::IsOverUI(const engine::Vector2& screenPosition) {
    UIHit hit;
    return Raycast(screenPosition, hit);
}

bool UICamera::isOverUI() {
    for (const engine::Touch& touch : engine::Input::touches()) {
        if (IsOverUI(touch.position)) {
            return true;
        }
    }
    return false;
}

engine::Vector2 UICamera::currentTouchPosition() {
    return State().touchPosition;
}

engine::SceneObject* UICamera::selectedObject() {
    return State().selected.Get();
}

Event<void(int, int)>& UICamera::onScreenResize() {
    return State().onScreenResize;
}

void UICamera::OnEnable() {
    State().cameras.push_back(this);
    if (State().screenWidth < 0) {
        State().screenWidth = engine::Screen::width;
        State().screenHeight = engine::Screen::height;
    }
}

void UICamera::OnDisable() {
    std::erase(State().cameras, this);
}

void UICamera::Update() {
    InputState& s = State();
    const long long player = engine::Player::Current() ? engine::Player::Current()->Serial() : 0;
    // The player is compared too, so a different player still gets its pass within the same frame
    // number.
    if (s.processedFrame == engine::Time::frameCount && s.processedPlayer == player) {
        return;
    }
    s.processedFrame = engine::Time::frameCount;
    if (s.processedPlayer != player) {
        // Touches and sizes of an earlier player are gone.
        s.processedPlayer = player;
        s.touches.clear();
        // Taking the size over here keeps a change of player from looking like a resize below.
        s.screenWidth = engine::Screen::width;
        s.screenHeight = engine::Screen::height;
    }

    if (engine::Screen::width != s.screenWidth || engine::Screen::height != s.screenHeight) {
        const int dw = engine::Screen::width - s.screenWidth;
        const int dh = engine::Screen::height - s.screenHeight;
        // Stored before the event, so the same change is not raised again next frame. Going from
        // 1920x1080 to 1280x720 raises (-640, -360).
        s.screenWidth = engine::Screen::width;
        s.screenHeight = engine::Screen::height;
        s.onScreenResize.Raise(dw, dh);
    }

    for (const engine::Touch& touch : engine::Input::touches()) {
        s.touchPosition = touch.position;
        // Creates an empty entry for an unknown finger. A touch whose beginning was not handled
        // therefore has no pressed object and sends no events.
        TouchState& t = s.touches[touch.fingerId];
        switch (touch.phase) {
            case engine::TouchPhase::Began: {
                UIHit hit;
                // Drops anything left from an earlier touch with the same finger id.
                t = {};
                t.start = touch.position;
                engine::SceneObject* target = Raycast(touch.position, hit) ? hit.object : nullptr;
                // A touch elsewhere moves the selection (an input field loses it).
                if (s.selected.Get() != target) {
                    engine::SceneObject* previous = s.selected.Get();
                    // Set before the calls, so receivers that ask for selectedObject already see
                    // the new one. The old object is told first. A touch on nothing makes the
                    // target null and just clears the selection.
                    s.selected = target;
                    Notify(previous, [](UIEventReceiver& r) { r.OnSelect(false); });
                    Notify(target, [](UIEventReceiver& r) { r.OnSelect(true); });
                }
                if (target) {
                    t.pressed = target;
                    Notify(target, [](UIEventReceiver& r) { r.OnPress(true); });
                }
                break;
            }
            case engine::TouchPhase::Moved:
            case engine::TouchPhase::Stationary: {
                if (!t.pressed) {
                    break;
                }
                // Measured from where the touch began, not from the last frame, so slow movement
                // adds up. With the threshold at 10, a touch from (100, 100) to (106, 108) has
                // moved exactly 10 and starts to drag.
                if (!t.dragging && (touch.position - t.start).magnitude() >= touchDragThreshold) {
                    t.dragging = true;
                    // Looked up once, so the drag stays with this object wherever the finger goes.
                    // `dragging` is set even when there is no target, which still rules out a
                    // click.
                    t.dragTarget = FindDragTarget(t.pressed.Get());
                    Notify(t.dragTarget.Get(), [&](UIEventReceiver& r) { r.OnDragStart(t.start); });
                }
                // The frame that starts a drag also sends its first OnDrag if the touch moved in
                // it.
                if (t.dragging && touch.phase == engine::TouchPhase::Moved) {
                    Notify(t.dragTarget.Get(), [&](UIEventReceiver& r) {
                        r.OnDrag(touch.position, touch.deltaPosition);
                    });
                }
                break;
            }
            case engine::TouchPhase::Ended:
            case engine::TouchPhase::Canceled: {
                engine::SceneObject* pressed = t.pressed.Get();
                Notify(pressed, [](UIEventReceiver& r) { r.OnPress(false); });
                // The release was sent above, so a receiver leaves its pressed state before any
                // click. A click needs a touch that never dragged, was not canceled and ends over
                // the object it pressed.
                if (t.dragging) {
                    Notify(t.dragTarget.Get(), [](UIEventReceiver& r) { r.OnDragEnd(); });
                } else if (pressed && touch.phase == engine::TouchPhase::Ended) {
                    UIHit hit;
                    if (Raycast(touch.position, hit) && hit.object == pressed) {
                        Notify(pressed, [](UIEventReceiver& r) { r.OnClick(); });
                    }
                }
                s.touches.erase(touch.fingerId);
                break;
            }
        }
    }
}

}  // namespace orv::toolkit
