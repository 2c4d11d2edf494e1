#pragma once
// The component that plays a skeleton on its scene object: it builds the
// skeleton and its animation state from a skeleton data asset, advances them
// every frame while enabled, and after all updates rebuilds the mesh that the
// object's mesh renderer draws (in the object's space, one unit per skeleton
// unit times the data asset's scale). Main thread only.

#include <cstdint>
#include <memory>

#include "engine/scene/Behaviour.h"
#include "skeleton/AnimationState.h"
#include "skeleton/Skeleton.h"
#include "skeleton/SkeletonAssets.h"
#include "skeleton/SkeletonMesh.h"

namespace orv::engine {
class Mesh;
class Renderer;
}  // namespace orv::engine

namespace orv::skeleton {

class SkeletonAnimation final : public engine::Behaviour {
    ORV_TYPE(SkeletonAnimation, engine::Behaviour)
public:
    SkeletonAnimation();
    // A copy uses the same data asset and builds its own skeleton.
    SkeletonAnimation(const SkeletonAnimation& other);
    ~SkeletonAnimation() override;

    std::shared_ptr<SkeletonDataAsset> skeletonDataAsset;
    // Multiplies every step the component takes.
    float timeScale = 1.0f;

    // Null until a data asset has been read.
    AnimationState* State() { return _state.get(); }
    Skeleton* GetSkeleton() { return _skeleton.get(); }
    // The same, for holders that may outlive the next Initialize.
    const std::shared_ptr<AnimationState>& SharedState() const { return _state; }
    const std::shared_ptr<Skeleton>& SharedSkeleton() const { return _skeleton; }
    bool Valid() const { return _skeleton != nullptr; }

    // Builds skeleton and state from the data asset; keeps what is there
    // unless `overwrite`. Without readable data the component shows nothing.
    void Initialize(bool overwrite);
    // Advances the tracks by `delta` seconds (times timeScale) and poses
    // the skeleton; 0 applies the current pose.
    void Update(float delta);
    // Rebuilds the drawn mesh from the current pose.
    void RebuildMeshNow();
    const SkeletonMesh& BuiltMesh() const { return _built; }

    void Awake() override;
    void Update() override;
    void LateUpdate() override;

private:
    std::shared_ptr<Skeleton> _skeleton;
    std::shared_ptr<AnimationState> _state;
    SkeletonMesh _built;
    std::shared_ptr<engine::Mesh> _mesh;
    // The build's revisions last copied into _mesh (0: nothing copied yet).
    std::uint64_t _copiedLayout = 0;
    std::uint64_t _copiedColors = 0;
};

// Draws a skeleton's parts through several renderers: part i sorts at
// base + i x step.
class SkeletonRenderSeparator final : public engine::Behaviour {
    ORV_TYPE(SkeletonRenderSeparator, engine::Behaviour)
public:
    std::vector<engine::Ref<engine::Renderer>> partsRenderers;

    int BaseSortingOrder() const { return _baseSortingOrder; }
    void SetBaseSortingOrder(int order);
    int SortingStep() const { return _sortingStep; }
    void SetSortingStep(int step);

private:
    void Apply();
    int _baseSortingOrder = 0;
    int _sortingStep = 1;
};

}  // namespace orv::skeleton
