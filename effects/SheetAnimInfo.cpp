/*
 * Loads a soldier model, poses it at evenly spaced times and stores each pose as a static mesh
 * under a key of clip index and model id. CreateMesh starts the load; its callback loads the
 * shared materials if the first table slot is empty, bakes the clips and destroys the instance.
 * Until then the lookups for that model find nothing.
 */
#include "effects/SheetAnimInfo.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>

#include "engine/Format.h"
#include "engine/anim/Animation.h"
#include "engine/assets/Resources.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "res/cache/ResCache.h"
#include "res/lifetime/ReleaseOnDestroy.h"
#include "res/loader/AssetLoader.h"

namespace orv {

namespace {

// BakeModel uses the ESheetMeshAnim value as the index here, so the order must match the enum and
// ALL must not exceed the number of names.
constexpr const char* kClipNames[] = {"moving", "idle", "attack", "die", "victory"};

// The number of colour variants loaded (MAX is the frozen soldier).
constexpr int kLoadedKinds = 3;

void ReleaseLoader(std::shared_ptr<AbstractLoader>& loader) {
    if (loader) {
        // UnCache needs the loader, so the pointer is reset only afterwards; the emptied pointer
        // makes a second call do nothing.
        ReleaseOnDestroy::UnCache(loader.get());
        loader.reset();
    }
}

}  // namespace

SheetAnimInfo& SheetAnimInfo::Instance() {
    static SheetAnimInfo instance;
    return instance;
}

SheetAnimInfo::SheetAnimInfo() {
    animList.reserve(64);
    meshList.reserve(24);
    StringInstance.reserve(256);
}

int SheetAnimInfo::SampleCount(float length) {
    // The negated comparison also catches NaN, which gets one sample just like a zero or negative
    // length.
    if (!(length > 0.0f)) {
        return 1;
    }
    // Whole keys at 30 per second, four samples per key; in integers so that
    // a length like 1 s gives exactly 121.
    const double keys = std::floor(std::min(static_cast<double>(length), 1.0e6) * 30.0 + 1.0);
    // A clip of 0.5 s has 16 keys and so 15 * 4 + 1 = 61 samples.
    const double count = (keys - 1.0) * 4.0 + 1.0;
    return static_cast<int>(std::min(count, static_cast<double>(kMaxSamples)));
}

// Meshes that a soldier has copied into its own list outlive the clearing. _pending is left alone,
// so a load still under way bakes into the emptied registry when it arrives.
void SheetAnimInfo::DestroyAllMeshes() {
    animList.clear();
    meshList.clear();
    for (auto& row : sharedMaterials) {
        for (auto& material : row) {
            material.reset();
        }
    }
    for (auto& loader : sharedMaterialLoaders) {
        ReleaseLoader(loader);
    }
    ReleaseLoader(blobMaterialLoader);
    blobMaterial = nullptr;
    // Comes last, because assets still referenced by the tables or loaders would not count as
    // unused.
    engine::Resources::UnloadUnusedAssets();
}

void SheetAnimInfo::CreateMesh(std::uint16_t soldierID) {
    if (meshList.count(soldierID) || _pending.count(soldierID)) {
        return;
    }
    // "Soldiers/soldier_{0:000}/soldier_{0:000}": the id with three digits.
    char digits[8];
    std::snprintf(digits, sizeof digits, "%03u", static_cast<unsigned>(soldierID));
    StringInstance.clear();
    StringInstance.append("Soldiers/soldier_").append(digits).append("/soldier_").append(digits);
    // Entered before the load starts, so the callback finds the id even if it runs inside the
    // call.
    _pending.insert(soldierID);
    // The instance holds its loader's reference and gives it back when it
    // is destroyed.
    ResCache::LoadInstanceSceneObject(
        StringInstance,
        [soldierID](bool success, engine::Object* object, const std::shared_ptr<AbstractLoader>&) {
            SheetAnimInfo& self = Instance();
            // Erased before the success test, so that after a failed load a later CreateMesh can
            // try again.
            self._pending.erase(soldierID);
            auto* instance = engine::Cast<engine::SceneObject>(object);
            if (!success || !instance) {
                return;
            }
            // Slot 0, 0 stands for the whole table: as long as variant 0 has not loaded, each
            // model that arrives tries again.
            if (!self.sharedMaterials[0][0]) {
                self.LoadSharedMaterials();
            }
            self.BakeModel(*instance, soldierID);
            // At once, so the posed model is never drawn.
            engine::Object::DestroyImmediate(instance);
        });
}

void SheetAnimInfo::BakeModel(engine::SceneObject& instance, std::uint16_t soldierID) {
    auto* renderer = instance.GetComponentInChildren<engine::SkinnedMeshRenderer>(true);
    auto* animation = instance.GetComponent<engine::Animation>();
    if (!animation) {
        animation = instance.GetComponentInChildren<engine::Animation>(true);
    }
    if (renderer && animation) {
        for (std::uint16_t i = 0; i < static_cast<std::uint16_t>(ESheetMeshAnim::ALL); ++i) {
            engine::AnimationState* state = animation->GetState(kClipNames[i]);
            if (state && state->clip()) {
                BakeClip(*animation->GetSceneObject(), *renderer, *state->clip(),
                         Key(i, soldierID));
            }
        }
    }
    // Set even if the renderer, the clip component or some clips were not found, so the marker
    // does not promise that GetAnimInfo has a given clip.
    meshList[soldierID] = 1;
}

int SheetAnimInfo::BakeClip(engine::SceneObject& skeleton, engine::SkinnedMeshRenderer& renderer,
                            const engine::AnimationClip& clip, std::uint32_t key) {
    const float length = clip.length;
    const int count = SampleCount(length);
    // The last pose is one step before the clip's end: 1 s in 121 samples ends at 120/121, about
    // 0.992 s. A clip cut to kMaxSamples is still covered whole, with wider steps.
    const float step = length > 0.0f ? length / static_cast<float>(count) : 0.0f;
    AnimInfo info;
    info.animMesh.reserve(static_cast<std::size_t>(count));
    for (int k = 0; k < count; ++k) {
        // Posing must come before BakeMesh, which freezes the skeleton's current pose into a fresh
        // mesh.
        clip.SampleAnimation(skeleton, step * static_cast<float>(k));
        auto mesh = std::make_shared<engine::Mesh>();
        mesh->SetName(Format("{0}_{1}", clip.Name(), k));
        renderer.BakeMesh(*mesh);
        info.animMesh.push_back(std::move(mesh));
    }
    info.keyframeCount = count;
    info.animLength = static_cast<float>(count - 1) * SAMPLE_RATE;
    const int vertices =
        info.animMesh.empty() ? 0 : static_cast<int>(info.animMesh.front()->vertices.size());
    animList[key] = std::move(info);
    return vertices;
}

std::shared_ptr<AbstractLoader> SheetAnimInfo::LoadMaterial(const std::string& path) {
    auto loader = AssetLoader::Loader(path, engine::Material::StaticType(), LoaderMode::Sync);
    if (!loader) {
        return nullptr;
    }
    loader->Start();
    auto cached = AbstractLoader::GetCacheLoader<AssetLoader>(path, engine::Material::StaticType());
    if (!cached || !engine::Cast<engine::Material>(cached->ResultObject())) {
        // The caller gets null and has nothing to give back, so the reference is released here.
        loader->Release();
        return nullptr;
    }
    return cached;
}

void SheetAnimInfo::LoadSharedMaterials() {
    for (int j = 0; j < kLoadedKinds; ++j) {
        StringInstance.clear();
        StringInstance += Format("Soldiers/soldier_mat/soldier_mat_{0}", j);
        auto loader = LoadMaterial(StringInstance);
        if (!loader) {
            // A variant that fails to load leaves its row as it was, and the others still load.
            continue;
        }
        auto* material = engine::Cast<engine::Material>(loader->ResultObject());
        for (int i = 0; i < 4; ++i) {
            // Each model gets its own copy, named by variant and column: "21" is variant 2 for
            // model 2. Row 3 is not filled here, so GetMaterial gives null for it.
            auto copy = std::make_shared<engine::Material>(*material);
            copy->SetName(std::to_string(j) + std::to_string(i));
            sharedMaterials[j][i] = std::move(copy);
        }
        // A repeated load may find an earlier loader here; overwriting it without this would lose
        // its reference.
        ReleaseLoader(sharedMaterialLoaders[j]);
        sharedMaterialLoaders[j] = std::move(loader);
    }
    ReleaseLoader(blobMaterialLoader);
    blobMaterialLoader = LoadMaterial("Materials/Common/BlobShadowAtlas");
    blobMaterial = blobMaterialLoader
                       ? engine::Cast<engine::Material>(blobMaterialLoader->ResultObject())
                       : nullptr;
}

engine::Material* SheetAnimInfo::GetMaterial(ESheetMeshTexKind kind, int model) {
    const int row = static_cast<int>(kind);
    if (row < 0 || row >= 4 || model < 1 || model > 4) {
        return nullptr;
    }
    // Models count from 1, columns from 0, so model 4 reads column 3.
    return Instance().sharedMaterials[row][model - 1].get();
}

engine::Material* SheetAnimInfo::GetBlobMaterial() {
    return Instance().blobMaterial.Get();
}

// The pointer leads into the map and dies when DestroyAllMeshes clears it, so callers copy what
// they need for longer.
const AnimInfo* SheetAnimInfo::GetAnimInfo(std::uint16_t heroID, std::uint16_t animIdx) const {
    auto it = animList.find(Key(animIdx, heroID));
    return it == animList.end() ? nullptr : &it->second;
}

std::optional<std::uint16_t> SheetAnimInfo::GetMeshInfo(std::uint16_t heroID) const {
    auto it = meshList.find(heroID);
    return it == meshList.end() ? std::nullopt : std::optional<std::uint16_t>(it->second);
}

bool SheetAnimInfo::ContainMesh(std::uint16_t modelID) const {
    return meshList.count(modelID) > 0;
}

}  // namespace orv
