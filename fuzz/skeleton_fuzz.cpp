// Skeleton files and atlases from outside: the binary reader and the atlas
// parser must give an error or a skeleton that poses, never crash or hang.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "skeleton/AnimationState.h"
#include "skeleton/Atlas.h"
#include "skeleton/Skeleton.h"
#include "skeleton/SkeletonBinary.h"
#include "skeleton/SkeletonMesh.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace orv::skeleton;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    std::string error;
    const auto atlas = Atlas::Parse(bytes, error);
    const auto skeletonData = ReadSkeletonBinary(bytes, error, 0.5f, atlas ? &*atlas : nullptr);
    if (!skeletonData) {
        return 0;
    }
    Skeleton skeleton(skeletonData);
    AnimationState state(std::make_shared<AnimationStateData>(skeletonData));
    state.Data().defaultMix = 0.1f;
    SkeletonMesh mesh;
    for (const auto& animation : skeletonData->animations) {
        state.SetAnimation(0, animation.name, true);
        for (float step : {0.0f, 0.05f, 1.7f, -0.3f}) {
            state.Update(step);
            state.Apply(skeleton);
            skeleton.UpdateWorldTransform();
            mesh.Build(skeleton);
        }
    }
    return 0;
}
