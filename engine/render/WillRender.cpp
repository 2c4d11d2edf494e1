/*
 * Keeps a process-wide list of listeners and, for a view about to be drawn, calls those whose
 * object's renderer that view would show. Add and Remove edit the list by listener address; Notify
 * tests each entry through Draws, which checks the layer, the renderer's enabled state and the
 * frustum in that order.
 */
#include "engine/render/WillRender.h"

#include <algorithm>
#include <vector>

#include "engine/render/RenderView.h"
#include "engine/render/Renderer.h"
#include "engine/scene/SceneObject.h"

namespace orv::engine {

namespace {

struct Entry {
    Ref<Behaviour> owner;
    WillRenderListener* listener = nullptr;
};

std::vector<Entry>& Listeners() {
    static std::vector<Entry> listeners;
    return listeners;
}

bool Draws(const View& view, const Matrix4x4& culling, const Behaviour& owner) {
    SceneObject* object = owner.GetSceneObject();
    // The mask has one bit per layer: layer 3 needs the bit of value 8.
    if (!object || !(view.cullingMask & (1 << object->Layer()))) {
        return false;
    }
    auto* renderer = object->GetComponent<Renderer>();
    return renderer && renderer->IsActiveAndEnabled() &&
           !OutsideFrustum(culling, renderer->bounds());
}

}  // namespace

void WillRender::Add(Behaviour& owner, WillRenderListener& listener) {
    // Adding a listener twice keeps one entry, now last in the order of calls.
    Remove(listener);
    Listeners().push_back({Ref<Behaviour>(&owner), &listener});
}

void WillRender::Remove(WillRenderListener& listener) {
    std::erase_if(Listeners(), [&](const Entry& entry) { return entry.listener == &listener; });
}

void WillRender::Notify(const View& view, const Matrix4x4& culling) {
    if (Listeners().empty()) {
        return;
    }
    // A listener may render another camera (which notifies again) or remove
    // itself: walk a copy, skipping those gone meanwhile.
    const std::vector<Entry> listeners = Listeners();
    for (const Entry& entry : listeners) {
        Behaviour* owner = entry.owner.Get();
        if (!owner || !owner->IsActiveAndEnabled() || !Draws(view, culling, *owner)) {
            continue;
        }
        // Compares addresses only: a listener that an earlier call removed may no longer exist and
        // must not be touched.
        const auto& live = Listeners();
        if (std::any_of(live.begin(), live.end(),
                        [&](const Entry& e) { return e.listener == entry.listener; })) {
            entry.listener->OnWillRenderObject();
        }
    }
}

}  // namespace orv::engine
