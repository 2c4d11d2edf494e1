#pragma once
// One soldier of the war view: shows one baked mesh of its model's current
// animation at a time (SheetAnimInfo), stepping 40 times per second and
// catching up whole missed steps in one frame; no skinning per soldier.
// Main thread only.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "effects/SheetAnimTypes.h"
#include "engine/scene/Behaviour.h"

namespace orv {

namespace engine {
class Material;
class Mesh;
class MeshFilter;
}  // namespace engine

class SheetAnimMesh : public engine::Behaviour {
    ORV_TYPE(SheetAnimMesh, engine::Behaviour)
public:
    static constexpr float TIMESTEP = 0.025f;
    static constexpr float INVERSE_TIMESTEP = 40.0f;

    using AnimNotify = std::function<void(ESheetMeshAnim finished)>;

    SheetAnimMesh() = default;
    // A copy shows the same meshes but notifies nobody.
    SheetAnimMesh(const SheetAnimMesh& other);

    float speed = 1.0f;
    int keyframeCount = 0;
    // 1-based index of the mesh shown.
    int stepIndex = 0;
    float animLength = 0.0f;
    // Time not yet consumed by steps.
    float animTimer = 0.0f;
    float fixedAnimTimer = 0.0f;
    std::vector<std::shared_ptr<engine::Mesh>> curAnimMesh;
    engine::Ref<engine::MeshFilter> meshShower;
    ESheetMeshAnim curAnim = ESheetMeshAnim::MOVING;
    std::uint16_t modelID = 0;
    engine::Ref<engine::Material> uniqueMaterial;
    ESAWrapMode playMode = ESAWrapMode::LOOP;
    AnimNotify animNotify;
    bool isPlaying = true;
    bool pause = false;

    // Model kind + tier x 10 - 10 (baked on first use), a mesh filter and
    // renderer, the blob shadow; then plays MOVING from a random step, or
    // stays frozen on its first mesh for texNo MAX (3). `mat` (may be null)
    // replaces the shared material of colour variant texNo.
    void Init(std::uint8_t kind, std::uint8_t tier, std::uint8_t texNo, engine::Material* mat);
    // True when it (re)started the animation; false when asked for the
    // animation already playing in that mode (without bForceReset) or when
    // the model has no such animation (the soldier stops then).
    virtual bool PlayAnim(ESheetMeshAnim eAnim, ESAWrapMode mode, bool bRandomStartPoint,
                          bool bForceReset);
    // Freezes the soldier at sampleTime seconds into an animation (looping).
    virtual void SampleAnimation(ESheetMeshAnim eAnim, float sampleTime);

    // The mesh shown, or null.
    engine::Mesh* CurrentMesh() const;

protected:
    void Update() override;
    void OnDestroy() override;

private:
    // Consumes `seconds` in whole steps; `notify` sends the ends of ONCE and
    // DEFAULT animations.
    void Advance(float seconds);
    void ShowMesh(int index);
};

}  // namespace orv
