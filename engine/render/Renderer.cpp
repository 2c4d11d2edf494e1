/*
 * Tracks the enabled renderers and turns them into draws for a view. OnEnable and OnDisable keep
 * one shared list, which CollectRenderers walks, culling by world box and calling AddDraws on what
 * is left. AddForEachMaterial is the common way to emit one draw per material slot. The slots in
 * _shared decide what is drawn, while _instances owns the private copies that some slots may point
 * to.
 */
#include "engine/render/Renderer.h"

#include <algorithm>
#include <cmath>

#include "engine/render/DrawList.h"
#include "engine/render/LitInputs.h"
#include "engine/render/RenderView.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"

namespace orv::engine {

namespace {
// The pointers are not owned, so a renderer has to leave the list before it dies.
std::vector<Renderer*>& ActiveList() {
    static std::vector<Renderer*> renderers;
    return renderers;
}

Bounds Transformed(const Matrix4x4& m, const Bounds& local) {
    const Vector3 center = m.MultiplyPoint3x4(local.center);
    const Vector3 e = local.extents;
    // The box around the transformed box: |M| * extents per axis.
    Vector3 extents;
    for (int row = 0; row < 3; ++row) {
        // Without the absolute values a rotation could give negative extents. Extents (2, 1, 1)
        // turned 90 degrees about z have row 0 = (0, -1, 0) and row 1 = (1, 0, 0), so the result
        // is (1, 2, 1).
        extents[row] =
            std::fabs(m(row, 0)) * e.x + std::fabs(m(row, 1)) * e.y + std::fabs(m(row, 2)) * e.z;
    }
    Bounds out;
    out.center = center;
    out.extents = extents;
    return out;
}
}  // namespace

// Membership of the active list is not copied: the new renderer joins through its own OnEnable.
// The property block is duplicated, so each renderer owns its own.
Renderer::Renderer(const Renderer& other)
    : Behaviour(other),
      sortingOrder(other.sortingOrder),
      sortingLayerName(other.sortingLayerName),
      shadowCastingMode(other.shadowCastingMode),
      receiveShadows(other.receiveShadows),
      lightProbeUsage(other.lightProbeUsage),
      reflectionProbeUsage(other.reflectionProbeUsage),
      probeAnchor(other.probeAnchor),
      lightmapIndex(other.lightmapIndex),
      lightmapScaleOffset(other.lightmapScaleOffset),
      realtimeLightmapIndex(other.realtimeLightmapIndex),
      realtimeLightmapScaleOffset(other.realtimeLightmapScaleOffset),
      _shared(other._shared),
      _block(other._block ? std::make_shared<MaterialPropertyBlock>(*other._block) : nullptr) {
    // The original's own material copies are copied again for this one.
    _instances.resize(_shared.size());
    for (std::size_t i = 0; i < other._instances.size() && i < _shared.size(); ++i) {
        // The second test skips a copy that its slot no longer uses, as after SetSharedMaterials.
        // Without the new copy both renderers would draw with one material, so changing it through
        // either would show on both, and it would go away with the original.
        if (other._instances[i] && _shared[i] == other._instances[i].get()) {
            _instances[i] = std::make_shared<Material>(*other._instances[i]);
            _instances[i]->SetName(other._instances[i]->Name());
            _shared[i] = _instances[i].get();
        }
    }
}

Renderer::~Renderer() {
    // Finds nothing when OnDisable has already removed it; otherwise this keeps a dangling pointer
    // out of the next walk.
    std::erase(ActiveList(), this);
}

Material* Renderer::sharedMaterial() const {
    return _shared.empty() ? nullptr : _shared.front().Get();
}

void Renderer::SetSharedMaterial(Material* material) {
    // Only the first slot is replaced; further slots keep their materials.
    if (_shared.empty()) {
        _shared.resize(1);
    }
    _shared.front() = material;
}

std::vector<Material*> Renderer::sharedMaterials() const {
    std::vector<Material*> out;
    for (const Ref<Material>& m : _shared) {
        out.push_back(m.Get());
    }
    return out;
}

void Renderer::SetSharedMaterials(const std::vector<Material*>& materials) {
    // The private copies are left alone here; materials() notices that a slot points elsewhere and
    // replaces its copy then.
    _shared.assign(materials.begin(), materials.end());
}

Material* Renderer::material() {
    // This gives every slot its own copy, not just the first one.
    std::vector<Material*> all = materials();
    return all.empty() ? nullptr : all.front();
}

std::vector<Material*> Renderer::materials() {
    _instances.resize(_shared.size());
    std::vector<Material*> out;
    for (std::size_t i = 0; i < _shared.size(); ++i) {
        Material* shared = _shared[i].Get();
        // A slot that already points to its own copy is left alone, so repeated calls return the
        // same materials. A slot given another material since then gets a fresh copy, and the
        // renderer lets go of the old one. Null slots stay null in the result.
        if (shared && (!_instances[i] || _instances[i].get() != shared)) {
            auto copy = std::make_shared<Material>(*shared);
            copy->SetName(shared->Name() + " (Instance)");
            _instances[i] = copy;
            _shared[i] = copy.get();
        }
        out.push_back(_shared[i].Get());
    }
    return out;
}

void Renderer::SetPropertyBlock(const MaterialPropertyBlock& block) {
    // An empty block is stored as null, so the draws carry no properties at all.
    _block = block.isEmpty() ? nullptr : std::make_shared<MaterialPropertyBlock>(block);
}

void Renderer::GetPropertyBlock(MaterialPropertyBlock& block) const {
    block = _block ? *_block : MaterialPropertyBlock();
}

Bounds Renderer::bounds() const {
    std::optional<Bounds> local = LocalBounds();
    Transform* transform = GetTransform();
    if (!local || !transform) {
        // Without a local box the result is a zero-sized box at the transform's position.
        return transform ? Bounds(transform->Position(), Vector3()) : Bounds();
    }
    return Transformed(transform->LocalToWorldMatrix(), *local);
}

const std::vector<Renderer*>& Renderer::Active() {
    return ActiveList();
}

void Renderer::OnEnable() {
    // The flag keeps a second call from listing the renderer twice, which would draw it twice in
    // each view.
    if (!_listed) {
        ActiveList().push_back(this);
        _listed = true;
    }
}

void Renderer::OnDisable() {
    if (_listed) {
        std::erase(ActiveList(), this);
        _listed = false;
    }
    // ResetRendererVisibility walks only listed renderers, so a disabled one would keep its old
    // flag if it were not cleared here.
    _visible = false;
}

void Renderer::AddDraws(const View& view, const Bounds& worldBounds, const Matrix4x4& localToWorld,
                        DrawList& list) {
    (void)view;
    (void)worldBounds;
    (void)localToWorld;
    (void)list;
}

// One item is reused for all slots: what the caller set, such as the geometry, stays, and only the
// material fields change. Three slots add three draws.
void Renderer::AddForEachMaterial(const View& view, const Bounds& worldBounds, DrawItem& item,
                                  DrawList& list) {
    item.sortingOrder = sortingOrder;
    item.properties = _block.get();
    item.distance = Vector3::Dot(worldBounds.center - view.position, view.forward);
    item.label = Name();
    if (_shared.empty()) {
        item.material = DefaultDrawMaterial();
        list.Add(item);
        return;
    }
    // Filled at the first lit slot and shared by the later ones, so a renderer with no lit
    // material skips the work.
    const DrawLighting* lighting = nullptr;
    for (const Ref<Material>& ref : _shared) {
        // A missing material draws with the fallback, as the engine's
        // magenta error shader does.
        item.material = ref.Get();
        if (!item.material) {
            item.material = DefaultDrawMaterial();
        }
        // Reset for each slot, or an unlit material after a lit one would inherit its lighting.
        item.renderQueue = -1;
        item.lighting = nullptr;
        if (IsLitMaterial(item.material)) {
            if (!lighting) {
                DrawLighting& filled = list.AddLighting();
                FillLighting(*this, worldBounds, filled);
                lighting = &filled;
            }
            item.lighting = lighting;
        }
        list.Add(item);
    }
}

void CollectRenderers(const View& view, const Matrix4x4& culling, DrawList& list) {
    // The loop walks the live list, so AddDraws must not enable, disable or destroy a renderer:
    // that would change the vector under the iteration.
    for (Renderer* renderer : ActiveList()) {
        SceneObject* object = renderer->GetSceneObject();
        if (!object || !(view.cullingMask & (1 << object->Layer()))) {
            continue;
        }
        std::optional<Bounds> local = renderer->LocalBounds();
        if (!local) {
            continue;
        }
        const Matrix4x4 localToWorld = renderer->GetTransform()->LocalToWorldMatrix();
        const Bounds world = Transformed(localToWorld, *local);
        if (OutsideFrustum(culling, world)) {
            continue;
        }
        // Only ever set here, so with several cameras the flag means that at least one of them had
        // the box in its frustum.
        renderer->_visible = true;
        renderer->AddDraws(view, world, localToWorld, list);
    }
}

// RenderCameras calls this once before its first camera; calling it between cameras would lose
// what the earlier ones saw.
void ResetRendererVisibility() {
    for (Renderer* renderer : ActiveList()) {
        renderer->_visible = false;
    }
}

}  // namespace orv::engine
