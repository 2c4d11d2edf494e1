/*
 * Drives a skeleton component through the frame: Awake builds skeleton and state from the data
 * asset, Update advances and applies the tracks and recomposes the bones, and LateUpdate converts
 * the pose into the engine mesh. Revision numbers from the mesh build decide which vertex streams
 * are copied again. Without a valid skeleton the update and mesh steps return at once. The
 * separator below only assigns sorting orders to a list of renderers.
 */
#include "skeleton/SkeletonAnimation.h"

#include "engine/Time.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/SceneObject.h"

namespace orv::skeleton {

SkeletonAnimation::SkeletonAnimation() = default;

SkeletonAnimation::SkeletonAnimation(const SkeletonAnimation& other)
    : Behaviour(other), skeletonDataAsset(other.skeletonDataAsset), timeScale(other.timeScale) {}

SkeletonAnimation::~SkeletonAnimation() = default;

void SkeletonAnimation::Initialize(bool overwrite) {
    if (Valid() && !overwrite) {
        return;
    }
    // The old objects go first, so a missing or unreadable asset leaves Valid() false instead of
    // keeping a stale pose. The copied revisions restart with the emptied build.
    _skeleton.reset();
    _state.reset();
    _built = {};
    _copiedLayout = _copiedColors = 0;
    if (!skeletonDataAsset) {
        return;
    }
    // This call logs a failure; GetAnimationStateData reads the skeleton data quietly, so the same
    // bad file is not reported twice.
    auto data = skeletonDataAsset->GetSkeletonData(false);
    auto stateData = skeletonDataAsset->GetAnimationStateData();
    if (!data || !stateData) {
        return;
    }
    _skeleton = std::make_shared<Skeleton>(data);
    _state = std::make_shared<AnimationState>(stateData);
}

void SkeletonAnimation::Update(float delta) {
    if (!Valid()) {
        return;
    }
    _state->Update(delta * timeScale);
    _state->Apply(*_skeleton);
    // Comes last because it composes world transforms from the local values that Apply has just
    // set.
    _skeleton->UpdateWorldTransform();
}

void SkeletonAnimation::RebuildMeshNow() {
    engine::SceneObject* object = GetSceneObject();
    if (!Valid() || !object) {
        return;
    }
    _built.Build(*_skeleton);
    if (!_mesh) {
        _mesh = std::make_shared<engine::Mesh>();
        _mesh->SetName(object->Name() + " skeleton");
    }
    engine::Mesh& mesh = *_mesh;
    const std::size_t vertexCount = _built.colors.size();
    // Only positions move every frame; the rest is copied when the build rewrote it.
    const bool relaid =
        mesh.vertices.size() != vertexCount || _copiedLayout != _built.LayoutRevision();
    mesh.vertices.resize(vertexCount);
    for (std::size_t i = 0; i < vertexCount; ++i) {
        mesh.vertices[i] = {_built.positions[i * 2], _built.positions[i * 2 + 1], 0.0f};
    }
    if (relaid) {
        mesh.uv.resize(vertexCount);
        for (std::size_t i = 0; i < vertexCount; ++i) {
            mesh.uv[i] = {_built.uvs[i * 2], _built.uvs[i * 2 + 1]};
        }
        mesh.normals.clear();
        mesh.triangles.assign(_built.indices.begin(), _built.indices.end());
        _copiedLayout = _built.LayoutRevision();
    }
    // A new layout also forces the colours, since the vertices they belong to may have changed
    // place or number.
    if (relaid || _copiedColors != _built.ColorRevision()) {
        mesh.colors.assign(_built.colors.begin(), _built.colors.end());
        _copiedColors = _built.ColorRevision();
    }
    mesh.RecalculateBounds();

    auto* filter = static_cast<engine::MeshFilter*>(
        object->GetOrAddComponent(engine::MeshFilter::StaticType()));
    // The component keeps ownership through _mesh and hands over a plain pointer.
    filter->SetSharedMesh(_mesh.get());
    auto* renderer = GetComponent<engine::MeshRenderer>();
    // The mesh is one batch: it draws with the first page's material.
    if (renderer && !_built.submeshes.empty() && _built.submeshes.front().page) {
        if (engine::Material* material = _built.submeshes.front().page->rendererObject.Get()) {
            // Assigned only on a change, as this runs every frame.
            if (renderer->sharedMaterial() != material) {
                renderer->SetSharedMaterial(material);
            }
        }
    }
}

void SkeletonAnimation::Awake() {
    Initialize(false);
}

void SkeletonAnimation::Update() {
    Update(engine::Time::deltaTime);
}

void SkeletonAnimation::LateUpdate() {
    RebuildMeshNow();
}

void SkeletonRenderSeparator::SetBaseSortingOrder(int order) {
    _baseSortingOrder = order;
    Apply();
}

void SkeletonRenderSeparator::SetSortingStep(int step) {
    _sortingStep = step;
    Apply();
}

void SkeletonRenderSeparator::Apply() {
    for (std::size_t i = 0; i < partsRenderers.size(); ++i) {
        if (engine::Renderer* renderer = partsRenderers[i].Get()) {
            // With base 10 and step 5, parts 0, 1 and 2 sort at 10, 15 and 20; a missing part
            // still uses up its number.
            renderer->sortingOrder = _baseSortingOrder + static_cast<int>(i) * _sortingStep;
        }
    }
}

}  // namespace orv::skeleton
