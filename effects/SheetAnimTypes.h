#pragma once
// The enumerations and the baked-animation record shared by the soldier
// registry and the soldiers.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/render/Mesh.h"

namespace orv {

enum class ESheetMeshAnim : std::uint8_t {
    MOVING = 0,
    IDLE = 1,
    ATTACK = 2,
    DIE = 3,
    VICTORY = 4,
    ALL = 5
};

// DEFAULT plays once, then falls back to IDLE.
enum class ESAWrapMode : std::uint8_t { LOOP = 0, ONCE = 1, DEFAULT = 2 };

// The colour variant of a soldier; MAX marks a frozen soldier.
enum class ESheetMeshTexKind : std::uint8_t { WAR_GRAY = 0, WAR_RED = 1, WAR_BLUE = 2, MAX = 3 };

// One animation baked into static meshes sampled 40 times per second.
struct AnimInfo {
    std::vector<std::shared_ptr<engine::Mesh>> animMesh;
    int keyframeCount = 0;
    // (keyframeCount - 1) x 0.025 seconds.
    float animLength = 0.0f;
};

}  // namespace orv
