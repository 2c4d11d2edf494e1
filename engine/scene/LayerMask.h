#pragma once
// Names of the 32 object layers and masks built from them. The table is
// class-wide, as the platform's project settings are: the built-in layers
// and the game's own, which a project may rename with SetLayerName.

#include <string>
#include <string_view>
#include <vector>

namespace orv::engine {

class LayerMask {
public:
    // -1 for a name no layer has.
    static int NameToLayer(std::string_view name);
    // Empty for an unnamed layer or one outside 0..31.
    static std::string LayerToName(int layer);
    // The bits of the named layers; unknown names add nothing.
    static int GetMask(const std::vector<std::string>& names);
    static void SetLayerName(int layer, std::string name);
    // Back to the built-in names.
    static void Reset();
};

}  // namespace orv::engine
