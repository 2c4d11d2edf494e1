/*
 * Keeps particle renderers in the right draw order against UI widgets and clips them to a scroll
 * view's panel. Start gathers the child renderers into mRenderers and picks one of two modes: with
 * useRenderQueue the component joins a registry and UpdateUISort copies the target's draw call
 * queue into the materials, otherwise SetSortingOrder shifts the renderers' sorting orders along
 * with the panel's. Clipping runs apart from both in LateUpdate, which swaps in clip materials
 * once and then resends the rectangle when its corners move. A second small component holds a
 * sprite back until its panel is listed as live.
 */
#include "anim/ParticleLayer.h"

#include <algorithm>
#include <cmath>

#include "anim/UIRegistries.h"
#include "engine/anim/ParticleSystem.h"
#include "engine/assets/Material.h"
#include "engine/assets/Resources.h"
#include "engine/assets/Shader.h"
#include "engine/assets/Texture2D.h"
#include "engine/render/DrawRequest.h"
#include "engine/render/MaterialPropertyBlock.h"
#include "engine/render/ParticleSystemRenderer.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "res/lifetime/ShaderCache.h"
#include "toolkit/UIDrawCall.h"
#include "toolkit/UIPanel.h"
#include "toolkit/UIScrollView.h"
#include "toolkit/UITexture.h"

namespace orv {

namespace {

// Clipping copies carry this before the original's name.
constexpr const char* kClipCopyPrefix = "(Clip) ";

toolkit::UIPanel* PanelAbove(const engine::SceneObject* object) {
    return object ? toolkit::UIPanel::Find(object->GetTransform()) : nullptr;
}

}  // namespace

// Copies the settings only. The target, the renderer list and the clip materials start out empty,
// so the copy needs its own Start before it can sort or clip.
ParticleLayer::ParticleLayer(const ParticleLayer& other)
    : Behaviour(other),
      mType(other.mType),
      useRenderQueue(other.useRenderQueue),
      mDepth(other.mDepth),
      useSharedMatrl(other.useSharedMatrl),
      checkVisible(other.checkVisible),
      mOrder(other.mOrder),
      baseOnWindow(other.baseOnWindow),
      mCilpOpen(other.mCilpOpen) {}

ParticleLayer::~ParticleLayer() = default;

void ParticleLayer::Start() {
    engine::SceneObject* object = GetSceneObject();
    auto* scrollView = static_cast<toolkit::UIScrollView*>(
        object->GetComponentInParent(toolkit::UIScrollView::StaticType()));
    if (scrollView) {
        panel = scrollView->panel();
    }
    needClip = panel && panel->HasClipping() && scrollView;
    mRenderers.clear();
    for (engine::Renderer* renderer : object->GetComponentsInChildren<engine::Renderer>(true)) {
        mRenderers.push_back(renderer);
    }
    if (useRenderQueue) {
        // NONE sorts against a 2 by 2 widget of the effect's own at mDepth, whose draw call then
        // supplies the queue. FRONT and BACK fall back to it when no target is set.
        if (!mTarget || mType == RenderType::NONE) {
            auto* widget = static_cast<toolkit::UITexture*>(
                object->GetOrAddComponent(toolkit::UITexture::StaticType()));
            auto* texture = engine::Resources::Load<engine::Texture2D>("DefaultRes/DefaultTexture");
            if (!texture) {
                _placeholder = std::make_shared<engine::Texture2D>(2, 2);
                texture = _placeholder.get();
            }
            widget->SetMainTexture(texture);
            widget->SetDimensions(2, 2);
            widget->SetDepth(mDepth);
            mTarget = widget;
        }
        UpdateSortingOrder();
        AddToPanel();
        return;
    }
    for (const auto& renderer : mRenderers) {
        if (renderer) {
            mMaxOrder = std::max(mMaxOrder, renderer->sortingOrder);
            mMinOrder = std::min(mMinOrder, renderer->sortingOrder);
        }
    }
    UpdateSortingOrder();
}

void ParticleLayer::AddToPanel() {
    if (useRenderQueue) {
        ParticleLayerRegistry().Add(this);
    }
}

void ParticleLayer::RemoveFromPanel() {
    if (auto* registry = toolkit::PanelSystem::FindRegistry(kRegistryName)) {
        registry->Remove(this);
    }
}

// A queue of 3000 on the target's draw call gives 3001 for FRONT, 2999 for BACK and 3000 for NONE.
// mLastQueue has to be stored before checkNeedUpdate runs, which compares the materials against
// it.
void ParticleLayer::UpdateUISort(int force) {
    (void)force;
    toolkit::UIDrawCall* drawCall = mTarget ? mTarget->drawCall() : nullptr;
    if (!Enabled() || !drawCall) {
        mLastQueue = 0;
        return;
    }
    const int queue = drawCall->renderQueue;
    mLastQueue = mType == RenderType::FRONT  ? queue + 1
                 : mType == RenderType::BACK ? queue - 1
                                             : queue;
    if (!checkNeedUpdate()) {
        return;
    }
    for (const auto& renderer : mRenderers) {
        if (engine::Material* material = GetRendererMaterial(renderer.Get())) {
            material->SetRenderQueue(mLastQueue);
        }
    }
}

// With checkVisible set, at least one renderer must be visible too. An update put off this way is
// not lost, because the queue still differs at the next call.
bool ParticleLayer::checkNeedUpdate() {
    if (mRenderers.empty()) {
        return false;
    }
    bool differs = false;
    bool visible = false;
    for (const auto& renderer : mRenderers) {
        if (!renderer) {
            continue;
        }
        // Reads the shared material: asking for the copy would make one.
        const engine::Material* material =
            useSharedMatrl ? renderer->sharedMaterial() : GetRendererMaterial(renderer.Get());
        if (material && material->RenderQueue() != mLastQueue) {
            differs = true;
        }
        visible = visible || renderer->isVisible();
    }
    return differs && (!checkVisible || visible);
}

engine::Material* ParticleLayer::GetRendererMaterial(engine::Renderer* renderer) {
    if (!renderer) {
        return nullptr;
    }
    if (useSharedMatrl && renderer->sharedMaterial()) {
        return renderer->sharedMaterial();
    }
    return renderer->sharedMaterial() ? renderer->material() : nullptr;
}

// Queue mode looks only at the panel above this object. The other mode tries the target's panel,
// then the one above root, then its own, and if none is found the orders stay as they were.
void ParticleLayer::UpdateSortingOrder() {
    int base = 0;
    if (useRenderQueue) {
        toolkit::UIPanel* found = PanelAbove(GetSceneObject());
        if (!found) {
            return;
        }
        base = found->sortingOrder;
    } else {
        toolkit::UIPanel* found = mTarget ? PanelAbove(mTarget->GetSceneObject()) : nullptr;
        if (!found && root) {
            found = PanelAbove(root.Get());
        }
        if (!found) {
            found = PanelAbove(GetSceneObject());
        }
        if (!found) {
            return;
        }
        base = found->sortingOrder;
        switch (mType) {
            case RenderType::FRONT:
                // With a panel order of 10 and a lowest renderer order of 3, base becomes 13 and,
                // on the first run, that renderer ends at 16.
                base += std::max(1, mMinOrder);
                break;
            case RenderType::BACK:
                // The highest renderer has to land below the panel: at panel order 10 and a
                // highest order of 4, base is 5 and that renderer ends at 9. The cap of -1 matters
                // for negative orders, where -3 would give an offset of +2.
                base += std::min(-1, -mMaxOrder - 1);
                break;
            case RenderType::NONE:
                base += mOrder;
                break;
        }
    }
    SetSortingOrder(base);
}

// Applies the difference from the last base, so repeated calls do not add up and the renderers
// keep their spacing. Going from base 10 to 12 moves orders 13 and 14 to 15 and 16.
void ParticleLayer::SetSortingOrder(int baseOrder) {
    for (const auto& renderer : mRenderers) {
        if (renderer) {
            renderer->sortingOrder += baseOrder - mBaseOrder;
        }
    }
    mBaseOrder = baseOrder;
}

void ParticleLayer::SetDepth(int value) {
    mDepth = value;
    if (useRenderQueue && mType == RenderType::NONE && mTarget) {
        mTarget->SetDepth(value);
    }
}

void ParticleLayer::SetSortingOrderProperty(int value) {
    mOrder = value;
    if (!useRenderQueue) {
        UpdateSortingOrder();
    }
}

void ParticleLayer::SetTarget(toolkit::UIWidget* widget) {
    if (!useRenderQueue) {
        mTarget = widget;
        UpdateSortingOrder();
        return;
    }
    if (!widget) {
        RemoveFromPanel();
        mTarget = nullptr;
        return;
    }
    // Read before the assignment: a change from one widget to another keeps the existing
    // registration, and only a first target adds one.
    const bool hadTarget = static_cast<bool>(mTarget);
    mTarget = widget;
    if (!hadTarget) {
        AddToPanel();
    }
}

void ParticleLayer::RebuildClipMaterials() {
    // Set before any work, so LateUpdate asks for this once even if no clip shader is found.
    mRebuildMat = true;
    mParticleRenders.clear();
    for (auto* system : GetSceneObject()->GetComponentsInChildren<engine::ParticleSystem>(true)) {
        auto* renderer = system->GetComponent<engine::ParticleSystemRenderer>();
        engine::Material* original = renderer ? renderer->sharedMaterial() : nullptr;
        if (!renderer || !renderer->Enabled() || !original) {
            continue;
        }
        // A shader named Particles/Additive is looked up as "Hidden/Particles/Additive 1". Without
        // such a variant the renderer keeps its material and stays out of mParticleRenders, so it
        // gets no clip rectangle.
        engine::Shader* clipShader =
            ShaderCache::LoadShader("Hidden/" + original->ShaderName() + " 1");
        if (!clipShader) {
            continue;
        }
        auto copy = std::make_shared<engine::Material>(*original);
        copy->SetName(kClipCopyPrefix + original->Name());
        copy->SetShader(clipShader);
        // The list keeps the copies alive, as the renderer is given only a raw pointer.
        _clipMaterials.push_back(copy);
        renderer->SetSharedMaterial(copy.get());
        mParticleRenders.push_back(renderer);
    }
}

void ParticleLayer::LateUpdate() {
    if (!needClip || !mCilpOpen || !panel) {
        return;
    }
    if (!mRebuildMat) {
        RebuildClipMaterials();
    }
    // The region holds a centre in x and y and a size in z and w: (100, 50, 200, 80) spans 0 to
    // 200 across and 10 to 90 upwards, before the corners go to world space.
    const engine::Vector4 region = panel->finalClipRegion();
    const engine::Transform* transform = panel->GetTransform();
    const engine::Vector3 lowerLeft =
        transform->TransformPoint({region.x - region.z / 2, region.y - region.w / 2, 0});
    const engine::Vector3 upperRight =
        transform->TransformPoint({region.x + region.z / 2, region.y + region.w / 2, 0});
    const engine::Vector4 area{lowerLeft.x, lowerLeft.y, upperRight.x, upperRight.y};
    if (area == last_clipArea) {
        return;
    }
    last_clipArea = area;
    // The toolkit's clip variants read the region in the form its panels
    // hand them (offset and scale); the UI effect program reads corners.
    const engine::Vector4 range =
        engine::ClipRegion::SoftRect(
            {(lowerLeft.x + upperRight.x) / 2, (lowerLeft.y + upperRight.y) / 2},
            {std::abs(upperRight.x - lowerLeft.x), std::abs(upperRight.y - lowerLeft.y)})
            .range;
    for (const auto& renderer : mParticleRenders) {
        if (!renderer) {
            break;
        }
        const engine::Material* material = renderer->sharedMaterial();
        const bool readsCorners =
            material && material->GetShader() &&
            material->GetShader()->Program() == engine::DeviceProgram::UiEffect;
        engine::MaterialPropertyBlock block;
        block.SetVector("_ClipRange0", readsCorners ? area : range);
        renderer->SetPropertyBlock(block);
    }
}

void ParticleLayer::OnDestroy() {
    RemoveFromPanel();
}

void SPRenderModify::Start() {
    sp = GetComponent<engine::SpriteRenderer>();
    if (sp) {
        sp->SetEnabled(false);
    }
}

// Tries again each frame until the panel found above this object is also in the live list. It acts
// whenever the renderer is disabled, so a sprite hidden later by other code is shown again.
void SPRenderModify::LateUpdate() {
    if (!sp || sp->Enabled()) {
        return;
    }
    toolkit::UIPanel* found = PanelAbove(GetSceneObject());
    if (!found) {
        return;
    }
    const auto& live = toolkit::UIPanel::list();
    if (std::find(live.begin(), live.end(), found) != live.end()) {
        sp->SetEnabled(true);
    }
}

}  // namespace orv
