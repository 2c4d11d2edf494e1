/*
 * Maps layer names to bit numbers and back through one process-wide table of 32 strings, built on
 * first use; a rename or reset changes it in place, so later lookups and masks follow.
 */
#include "engine/scene/LayerMask.h"

#include <array>

namespace orv::engine {

namespace {

using Names = std::array<std::string, 32>;

Names Builtin() {
    Names names;
    names[0] = "Default";
    names[1] = "TransparentFX";
    names[2] = "Ignore Raycast";
    names[4] = "Water";
    names[5] = "UI";
    // The game's scene layers.
    names[8] = "Scene";
    names[9] = "Ground";
    names[10] = "Player";
    names[11] = "PlayerNoShadow";
    return names;
}

Names& Table() {
    static Names names = Builtin();
    return names;
}

}  // namespace

int LayerMask::NameToLayer(std::string_view name) {
    const Names& names = Table();
    for (int i = 0; i < 32; ++i) {
        // Unnamed slots hold empty strings: without the check, an empty name would match slot 3 of
        // the built-in table.
        if (!name.empty() && names[i] == name) {
            return i;
        }
    }
    return -1;
}

std::string LayerMask::LayerToName(int layer) {
    return layer >= 0 && layer < 32 ? Table()[layer] : std::string();
}

int LayerMask::GetMask(const std::vector<std::string>& names) {
    unsigned mask = 0;
    for (const std::string& name : names) {
        const int layer = NameToLayer(name);
        if (layer >= 0) {
            // Water (4) and UI (5) give 16 | 32 = 48; the unsigned shift also covers bit 31.
            mask |= 1u << layer;
        }
    }
    return static_cast<int>(mask);
}

void LayerMask::SetLayerName(int layer, std::string name) {
    if (layer >= 0 && layer < 32) {
        Table()[layer] = std::move(name);
    }
}

void LayerMask::Reset() {
    Table() = Builtin();
}

}  // namespace orv::engine
