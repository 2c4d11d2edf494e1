#pragma once
// The registry of baked soldier animations, shared by every soldier of the
// war view: each soldier model is loaded once, each of its clips is sampled
// into a sequence of static meshes, and the soldiers' shared materials (three
// colour variants of four models) and the blob-shadow material are loaded
// once. Emptied when the war view's camera goes (DestroyAllMeshes); later
// soldiers bake again. One process-wide instance, main thread only.

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "effects/SheetAnimTypes.h"
#include "engine/assets/Material.h"

namespace orv {

namespace engine {
class AnimationClip;
class SceneObject;
class SkinnedMeshRenderer;
}  // namespace engine
class AbstractLoader;

class SheetAnimInfo {
public:
    static constexpr float SAMPLE_RATE = 0.025f;
    static constexpr int SAMPLE_FRAME = 40;
    // A clip longer than this many samples (100 seconds) is baked only this
    // far, so a damaged clip length cannot ask for unbounded meshes.
    static constexpr int kMaxSamples = 4001;

    static SheetAnimInfo& Instance();

    // Forgets every baked animation and material, gives their loaders back
    // and asks the engine to unload unused assets.
    void DestroyAllMeshes();
    // Loads "Soldiers/soldier_NNN/soldier_NNN" asynchronously; when it
    // arrives, loads the shared materials (if not loaded yet) and bakes its
    // clips. Nothing when the model is baked (or on its way).
    void CreateMesh(std::uint16_t soldierID);
    // Bakes the clips moving, idle, attack, die and victory of a loaded
    // soldier instance (its first skinned mesh renderer, its clip component)
    // and marks the model baked.
    void BakeModel(engine::SceneObject& instance, std::uint16_t soldierID);

    // sharedMaterials[kind, model - 1]; null outside the 4 x 4 table.
    static engine::Material* GetMaterial(ESheetMeshTexKind kind, int model);
    static engine::Material* GetBlobMaterial();
    // The baked animation, or null.
    const AnimInfo* GetAnimInfo(std::uint16_t heroID, std::uint16_t animIdx) const;
    // The model's marker (1 = baked); nothing when it is not baked.
    std::optional<std::uint16_t> GetMeshInfo(std::uint16_t heroID) const;
    bool ContainMesh(std::uint16_t modelID) const;

    // Samples one clip of the skeleton into meshes under key (its count of
    // samples from the clip's length at 30 keys per second, four samples per
    // key); the vertex count of the first mesh, 0 when there is none.
    int BakeClip(engine::SceneObject& skeleton, engine::SkinnedMeshRenderer& renderer,
                 const engine::AnimationClip& clip, std::uint32_t key);

    static std::uint32_t Key(std::uint16_t animIdx, std::uint16_t modelID) {
        return (static_cast<std::uint32_t>(animIdx) << 16) | modelID;
    }
    // The number of samples a clip of `length` seconds bakes into.
    static int SampleCount(float length);

private:
    SheetAnimInfo();
    void LoadSharedMaterials();
    // Loads a material synchronously; its cached loader (one reference held)
    // or null.
    std::shared_ptr<AbstractLoader> LoadMaterial(const std::string& path);

    std::unordered_map<std::uint32_t, AnimInfo> animList;
    std::unordered_map<std::uint16_t, std::uint16_t> meshList;
    // Models whose instance is loading.
    std::unordered_set<std::uint16_t> _pending;
    std::string StringInstance;
    std::array<std::array<std::shared_ptr<engine::Material>, 4>, 4> sharedMaterials;
    std::array<std::shared_ptr<AbstractLoader>, 4> sharedMaterialLoaders;
    engine::Ref<engine::Material> blobMaterial;
    std::shared_ptr<AbstractLoader> blobMaterialLoader;
};

}  // namespace orv
