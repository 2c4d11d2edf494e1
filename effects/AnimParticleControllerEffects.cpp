// The character's effect instances: loading them from templates, the
// display effects and their modes.

#include <algorithm>

#include "effects/AnimParticleController.h"
#include "effects/ParticleEventHook.h"
#include "engine/Console.h"
#include "engine/scene/SceneObject.h"
#include "toolkit/UITools.h"

namespace orv {

using engine::SceneObject;
using engine::Transform;

// Compares whole names among the direct children and takes the first match; deeper descendants are
// not searched. cloneNode must not be null, which LoadParticles checks before calling.
SceneObject* AnimParticleController::FindTemplate(Transform* cloneNode,
                                                  const std::string& path) const {
    for (int i = 0; i < cloneNode->ChildCount(); ++i) {
        SceneObject* child = cloneNode->GetChild(i)->GetSceneObject();
        if (child->Name() == path) {
            return child;
        }
    }
    engine::Console::Log("load particle.clipParticlePath error:" + GetSceneObject()->Name() + " " +
                         path);
    return nullptr;
}

void AnimParticleController::LoadParticles(Transform* cloneNode, SceneObject* particleNode) {
    if (!particleNode) {
        particleNode = GetSceneObject();
    }
    if (!cloneNode) {
        return;
    }
    Transform* self = GetSceneObject()->GetTransform();
    for (const auto& record : clips) {
        if (!record) {
            continue;
        }
        for (const auto& pair : record->particles) {
            // A pair without a path keeps the effect reference it already has.
            if (!pair || pair->clipParticlePath.empty()) {
                continue;
            }
            SceneObject* original = FindTemplate(cloneNode, pair->clipParticlePath);
            SceneObject* copy =
                original ? toolkit::UITools::AddChild(particleNode, original) : nullptr;
            if (!copy) {
                continue;
            }
            ParticleController* effect = copy->GetComponent<ParticleController>();
            if (effect) {
                // Stopped here because the pair's own Play restarts the effect once its delay has
                // passed.
                effect->Stop();
                effect->AttachOnBone(self);
            }
            // Null when the template has no ParticleController; the pair's Play, Stop and
            // UpdateSpeed then do nothing.
            pair->particleConfig = effect;
        }
    }
    // A display list shorter than the paths grows to hold them all.
    if (displayParticles.size() < m_displayPaths.size()) {
        displayParticles.resize(m_displayPaths.size());
    }
    // Entry i belongs to path i. An empty path or a missing template leaves its entry as it was
    // instead of moving later ones forward.
    for (std::size_t i = 0; i < m_displayPaths.size(); ++i) {
        const std::string& path = m_displayPaths[i];
        if (path.empty()) {
            continue;
        }
        SceneObject* original = FindTemplate(cloneNode, path);
        SceneObject* copy = original ? toolkit::UITools::AddChild(particleNode, original) : nullptr;
        if (!copy) {
            continue;
        }
        if (auto* events = copy->GetComponent<ParticleEventHook>()) {
            // Shown effects switch it on again (InitState).
            events->SetEnabled(false);
        }
        ParticleController* effect = copy->GetComponent<ParticleController>();
        displayParticles[i] = effect;
        if (effect) {
            effect->AttachOnBone(self);
        }
    }
}

void AnimParticleController::UpdateDisplayParticle(ParticleController::DisplayMode mode) {
    using Mode = ParticleController::DisplayMode;
    // Without effects the mode is not stored, so a request made before loading does not use up the
    // mode change that triggers Play below.
    if (displayParticles.empty()) {
        return;
    }
    const Mode oldMode = mMode;
    mMode = mode;
    // A copy: stopping an effect may run callbacks that change the list.
    const auto effects = displayParticles;
    for (const auto& entry : effects) {
        ParticleController* effect = entry.Get();
        if (!effect) {
            continue;
        }
        // Tested against the current record's clip, not the playing animation state, so a body
        // clip started without a record does not alter what is hidden.
        const bool hiddenByClip =
            mClipPair && std::find(effect->hideInActions.begin(), effect->hideInActions.end(),
                                   mClipPair->clip) != effect->hideInActions.end();
        // An effect marked Both fits every mode except None, which hides all effects through the
        // test below.
        const bool otherMode = effect->displayMode != mode && effect->displayMode != Mode::Both;
        SceneObject* object = effect->GetSceneObject();
        if (mode == Mode::None || otherMode || hiddenByClip) {
            effect->Stop();
            object->SetActive(false);
            continue;
        }
        if (!object->ActiveSelf()) {
            object->SetActive(true);
        }
        // Runs for each shown effect on every call, even when the mode is unchanged, and so
        // switches the event hook back on that LoadParticles disabled.
        effect->InitState();
        // A repeated call with the same mode, for example after a new clip has started, refreshes
        // visibility without playing the shown effects again.
        if (mode != oldMode) {
            effect->Play();
        }
    }
}

void AnimParticleController::AttachDisplayParticle() {
    // With None stored as the old mode, the next UpdateDisplayParticle call for a real mode sees a
    // change and plays what it shows.
    mMode = ParticleController::DisplayMode::None;
    Transform* self = GetSceneObject()->GetTransform();
    for (const auto& entry : displayParticles) {
        if (ParticleController* effect = entry.Get()) {
            effect->AttachOnBone(self);
        }
    }
}

}  // namespace orv
